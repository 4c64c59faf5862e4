/*
 * Gives each copy method its fixed report name; a value outside the enum yields "?" instead of
 * running off the function's end.
 */
#include "copy_method.h"

namespace kettwerk {

std::string_view CopyMethodName(CopyMethod method) {
    switch (method) {
        case CopyMethod::kCopyFileRange:
            return "CopyFileRange";
        case CopyMethod::kSendFile:
            return "SendFile";
        case CopyMethod::kReadWrite:
            return "ReadWrite";
    }
    return "?";
}

}  // namespace kettwerk
