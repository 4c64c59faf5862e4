/*
 * Turns a caught exception into text for the user: MessageOf rethrows it so that the handlers can
 * pick the words, and WithFullStop finishes them.
 */
#include "error_text.h"

#include <QString>
#include <new>

#include "join_error.h"

std::u16string WithFullStop(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.') {
        text += u'.';
    }
    return text;
}

std::u16string MessageOf(const std::exception_ptr& error) {
    try {
        // error must hold an exception: rethrowing a null pointer is undefined.
        std::rethrow_exception(error);
    } catch (const kettwerk::JoinError& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        // Handled before std::exception, its base, which would otherwise catch it.
        return u"Zu wenig Arbeitsspeicher";
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()).toStdU16String();
    } catch (...) {
        return u"Unbekannter Fehler";
    }
}

std::u16string ErrorTextOf(const std::exception_ptr& error) {
    return WithFullStop(MessageOf(error));
}
