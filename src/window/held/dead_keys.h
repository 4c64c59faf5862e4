#pragma once

#include <memory>

class QKeyEvent;
class QObject;

// Composes key presses that are handed on late as the input method composes them when they are typed: a dead key
// and the letter after it (´ then e gives é), compose sequences. Held keys must be composed against the widget
// that has the focus when they are handed on, not the one that had it when they came; the window keeps the input
// method out while it holds keys, so that they are held as they were pressed.
//
// Where the system composes before the program sees a key (Windows puts the composed text into the key itself),
// there is nothing left to compose, and this takes no key.
class DeadKeys {
public:
    // With the compose rules of the user's locale as the input method finds it (LC_ALL, LC_CTYPE, LANG), read
    // when a key first needs them.
    DeadKeys();
    ~DeadKeys();
    DeadKeys(const DeadKeys&) = delete;
    DeadKeys& operator=(const DeadKeys&) = delete;

    // Offers a key press that is about to reach `focus`, an object that takes input-method text. True when the
    // key was taken: a part of a sequence, or its last key, whose text has been sent to focus as input-method
    // text. False: the key goes on as it is (a sequence it broke off is forgotten, as the input method does).
    bool Take(const QKeyEvent& key, QObject* focus);
    // Forgets a sequence begun: a key that goes elsewhere than into text came between.
    void Reset();

private:
    struct Compose;
    std::unique_ptr<Compose> compose_;
};
