#include "session_end_block.h"

struct SessionEndBlock::Filter {};

// The Windows side keeps what to do when the session ends; nothing ends one here.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
SessionEndBlock::SessionEndBlock(QWidget*, std::function<void()>) {}

SessionEndBlock::~SessionEndBlock() = default;
