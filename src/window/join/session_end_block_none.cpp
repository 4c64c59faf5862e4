#include "session_end_block.h"

struct SessionEndBlock::Filter {};

SessionEndBlock::SessionEndBlock(QWidget*, std::function<void()>) {}

SessionEndBlock::~SessionEndBlock() = default;
