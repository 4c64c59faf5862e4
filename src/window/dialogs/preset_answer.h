#pragma once

#include <optional>
#include <utility>

// The answer a test gave for a dialog's next Execute(), if any.
template <typename T>
class PresetAnswer {
public:
    void Set(std::optional<T> answer) {
        set_ = true;
        answer_ = std::move(answer);
    }
    // True when an answer was preset, which answer then holds (nullopt for a cancel); the preset is used up.
    bool Take(std::optional<T>& answer) {
        if (!set_) {
            return false;
        }
        set_ = false;
        answer = std::move(answer_);
        return true;
    }

private:
    bool set_ = false;
    std::optional<T> answer_;
};
