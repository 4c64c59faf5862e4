#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <string>

#include "qstringlist_print.h"
#include "row_name.h"

namespace kettwerk::testing {

// A drop's raw URI list and what the window takes from it, the same on every system unless a system's own file
// says otherwise.
struct UriListCase {
    const char* name;
    QByteArray uriList;
    QStringList files;
    int refused = 0;  // entries told as left out
};

class UriListTest : public ::testing::TestWithParam<UriListCase> {};

}  // namespace kettwerk::testing
