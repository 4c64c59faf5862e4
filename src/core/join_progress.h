#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kettwerk {

// Receives what a running join wants the user to see. The join calls these on the thread it runs on (the window
// runs it on a thread of its own and relays the calls), in a fixed order:
// ShowShare before the first source; per source MarkSource, ShowShare as often as a step of its copy ends (only a
// source bigger than a step has any), then (once the source is copied) SourceCopied (which shows its
// "Bearbeitet: " text through ShowProgress), RepaintNow and ShowShare; at the end ShowProgress with "Fertig!" or,
// where a checksum file names the target, ShowProgress ("Prüfe …"), CheckingTarget and then ShowProgress with
// "Fertig! Prüfsumme stimmt (…)". A
// receiver must not throw for ordinary display work; whatever it throws ends the join.
class JoinProgress {
public:
    virtual ~JoinProgress() = default;

    // The source with this index is about to be copied.
    virtual void MarkSource(std::size_t index) = 0;
    // A status text for the user ("Bearbeitet: <path>" or "Fertig!").
    virtual void ShowProgress(std::u16string_view text) = 0;
    // The source with this path is copied. Shows "Bearbeitet: " followed by the path; a receiver that shows no
    // text overrides this, so that a join of many small sources does not build a text per source for nobody.
    virtual void SourceCopied(std::u16string_view path) {
        std::u16string text = u"Bearbeitet: ";
        text += path;
        ShowProgress(text);
    }
    // A source is done: what the user should see of it may be painted now, not only when the join ends.
    virtual void RepaintNow() = 0;
    // Every byte is joined and on the disk, and the target is now read back for its checksum (after a
    // ShowProgress that says so): a stop now keeps the target.
    virtual void CheckingTarget() {}
    // How much of the join is done: the bytes of the sources copied so far and of all of them, by their sizes as
    // the join began (done never exceeds total, and never goes back). A total of 0 tells that the share is not known: a
    // source was no regular file then (a pipe, a device, a missing name), or the list has no bytes at all.
    virtual void ShowShare(std::uint64_t done, std::uint64_t total) {
        (void)done;
        (void)total;
    }
};

}  // namespace kettwerk
