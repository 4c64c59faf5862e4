#include "copy_method.h"

namespace kettwerk {

std::string_view CopyMethodName(CopyMethod method) {
    switch (method) {
#if !defined(_WIN32)
        case CopyMethod::kCopyFileRange:
            return "CopyFileRange";
        case CopyMethod::kSendFile:
            return "SendFile";
#endif
        case CopyMethod::kReadWrite:
            return "ReadWrite";
    }
    return "?";
}

}  // namespace kettwerk
