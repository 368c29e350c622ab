// Errors that content can cause.
#pragma once

#include <stdexcept>
#include <string>

namespace plimo {

/// A lookup the logic relies on found nothing, or content asked for something impossible.
/// Thrown at run time; the engine catches it, stops the scene and reports `what()`,
/// which names the scene, the object and what was missing.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace plimo
