#pragma once
// System-wide key combinations. The texts are modifier names and one key joined with "+"
// (see core/shortcut/shortcut_text.hpp for what is accepted).

#include <functional>
#include <string>

#include "core/common/result.hpp"

namespace quillomore::shell {

enum class ShortcutState { Pressed, Released };
using ShortcutHandler = std::function<void(ShortcutState)>;

class ShortcutRegistrar {
public:
    virtual ~ShortcutRegistrar() = default;
    // Errors are the facility's own text (the cause), e.g. an unknown key or a combination that
    // another application holds.
    virtual Status unregister_all_shortcuts() = 0;
    virtual Status register_shortcut(const std::string& text, ShortcutHandler handler) = 0;
};

}  // namespace quillomore::shell
