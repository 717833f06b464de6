#include "core/task/task_repository.hpp"

namespace quillomore::task {

std::string RepositoryError::display() const {
    if (kind_ == Kind::NotFound) return "not found";
    return "database error: " + message_;
}

}  // namespace quillomore::task
