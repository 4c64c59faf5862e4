/*
 * Builds the German sentence for an error code: a table row if one matches, otherwise a general
 * text with the number. Both go through the same placeholder replacement.
 */
#include "io_error_message.h"

#include <array>
#include <string>

namespace kettwerk {
namespace {

struct Row {
    IoCode code;
    std::u16string_view text;
};

// The size must equal the number of rows: a larger one would add zeroed rows that match code 0
// with an empty text.
constexpr std::array<Row, 7> kRows{{
    {codes::kFileNotFound, u"Datei nicht gefunden"},
    {codes::kPathNotFound, u"Ungültiger Dateiname - %s"},
    {codes::kTooManyOpenFiles, u"Zu viele geöffnete Dateien"},
    {codes::kAccessDenied, u"Dateizugriff verweigert"},
    {codes::kReadPastEnd, u"Versuch hinter dem Dateiende zu lesen"},
    {codes::kShortWrite, u"Zu wenig Speicherplatz"},
    {codes::kBadNumber, u"Ungültige numerische Eingabe"},
}};

constexpr std::u16string_view kFallback = u"E/A-Fehler %d";

// Replaces the first occurrence of placeholder; the replacement itself is never scanned again.
std::u16string Fill(std::u16string_view text, std::u16string_view placeholder, std::u16string_view value) {
    const auto at = text.find(placeholder);
    if (at == std::u16string_view::npos) {
        return std::u16string(text);
    }
    std::u16string out(text.substr(0, at));
    out += value;
    out += text.substr(at + placeholder.size());
    return out;
}

// Digits and a minus sign are ASCII, so widening char by char gives valid UTF-16.
std::u16string Decimal(IoCode code) {
    const std::string ascii = std::to_string(code);
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

std::u16string IoErrorMessage(IoCode code, std::u16string_view path) {
    for (const Row& row : kRows) {
        if (row.code == code) {
            // A row without %s comes back unchanged and the path is dropped.
            return Fill(row.text, u"%s", path);
        }
    }
    // Code 112 has no row, for example, and gives "E/A-Fehler 112".
    return Fill(kFallback, u"%d", Decimal(code));
}

}  // namespace kettwerk
