/*
 * Result holds either a value of T or an error of E in one variant. A function returns a plain T
 * for success or err(...) for failure, and both convert implicitly. Callers test ok() or the
 * Result itself in a condition before reading value() or error(); the asserts check that order
 * only in debug builds. Result<void, E>, aliased as Status, holds just an optional error, so a
 * default-constructed Status is success.
 */
#pragma once
// A small value-or-error type: the one way modules report failure.

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillomore {

template <class E>
struct Err {
    E error;
};

// Wrapping the error lets the constructors tell failure from success even when T and E are the
// same type, as in Result<std::string>.
template <class E>
Err<std::decay_t<E>> err(E&& e) {
    return Err<std::decay_t<E>>{std::forward<E>(e)};
}

// Turns a string literal into an owned std::string error at once.
inline Err<std::string> err(const char* e) { return Err<std::string>{std::string(e)}; }

template <class>
struct is_err : std::false_type {};
template <class E>
struct is_err<Err<E>> : std::true_type {};

template <class T, class E = std::string>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
    // Anything that converts to T implicitly converts to a successful Result too.
    template <class U, class = std::enable_if_t<!std::is_same_v<std::decay_t<U>, Result> &&
                                                !std::is_same_v<std::decay_t<U>, T> && !is_err<std::decay_t<U>>::value &&
                                                std::is_convertible_v<U&&, T>>>
    Result(U&& value) : data_(std::in_place_index<0>, T(std::forward<U>(value))) {}  // NOLINT
    // Accepts Err<F> for any F that builds an E, such as err("text") or err(other.error()). The
    // converting constructor above excludes Err, so a failure never becomes a value.
    template <class F, class = std::enable_if_t<std::is_constructible_v<E, F>>>
    Result(Err<F> e) : data_(std::in_place_index<1>, E(std::move(e.error))) {}  // NOLINT

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Reading the wrong side is caught only by the assert; without it, std::get throws
    // std::bad_variant_access.
    T& value() & { assert(ok()); return std::get<0>(data_); }
    const T& value() const& { assert(ok()); return std::get<0>(data_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    E& error() & { assert(!ok()); return std::get<1>(data_); }
    const E& error() const& { assert(!ok()); return std::get<1>(data_); }
    E&& error() && { assert(!ok()); return std::get<1>(std::move(data_)); }

    T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, E> data_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    // Default construction means success, which is why `return {};` reports it.
    Result() = default;
    template <class F, class = std::enable_if_t<std::is_constructible_v<E, F>>>
    Result(Err<F> e) : error_(E(std::move(e.error))) {}  // NOLINT

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    E& error() & { assert(!ok()); return *error_; }
    const E& error() const& { assert(!ok()); return *error_; }
    E&& error() && { assert(!ok()); return std::move(*error_); }

private:
    std::optional<E> error_;
};

using Status = Result<void, std::string>;

}  // namespace quillomore
