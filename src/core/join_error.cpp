/*
 * Builds the exception that ends a join, keeping the UTF-16 sentence beside the UTF-8 form that
 * what() returns.
 */
#include "join_error.h"

#include "io_error_message.h"
#include "utf.h"

namespace kettwerk {

JoinError::JoinError(IoCode code, std::u16string_view path) : JoinError(code, path, IoErrorMessage(code, path)) {}

JoinError::JoinError(IoCode code, std::u16string_view path, std::u16string message)
    : std::runtime_error(Utf8ForDisplay(message)), code_(code), path_(path), message_(std::move(message)) {}

JoinError TargetIsSourceError(std::u16string_view target) {
    std::u16string message = u"Die Zieldatei ist zugleich eine der Quelldateien - ";
    message += target;
    return JoinError(kTargetIsSourceCode, target, std::move(message));
}

}  // namespace kettwerk
