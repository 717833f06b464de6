/*
 * Renders RepositoryError for users and for debugging; NotFound carries no message, so only
 * Database appends one, quoted in its debug form.
 */
#include "core/task/task_repository.hpp"

#include "core/common/strict_json.hpp"

namespace quillomore::task {

std::string RepositoryError::display() const {
    if (kind_ == Kind::NotFound) return "not found";
    return "database error: " + message_;
}

std::string RepositoryError::debug_form() const {
    if (kind_ == Kind::NotFound) return "NotFound";
    return "Database(" + json::debug_quoted(message_) + ")";
}

}  // namespace quillomore::task
