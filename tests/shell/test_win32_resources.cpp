// The program's Windows resources, linked into this test as into the program: the icon MAINICON and the
// application manifest.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <utility>

namespace {

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
struct GroupIconDir {
    WORD reserved;
    WORD type;
    WORD count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

std::string Resource(LPCWSTR name, LPCWSTR type) {
    const HRSRC found = ::FindResourceW(nullptr, name, type);
    if (!found) {
        return {};
    }
    const HGLOBAL loaded = ::LoadResource(nullptr, found);
    return std::string(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(nullptr, found));
}

// The square sizes Windows shows (lists, the Start menu, the task bar, Explorer's large icons) and the first
// drawing's 32 x 21 picture; each size is found and loaded at its own size, not scaled from another.
TEST(Win32ResourcesTest, MainIconHasTheSquareSizesWindowsShows) {
    const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(GroupIconDir));
    const auto* dir = reinterpret_cast<const GroupIconDir*>(group.data());
    ASSERT_GE(group.size(), 6 + dir->count * sizeof(GroupIconEntry));
    std::set<std::pair<int, int>> sizes;
    for (WORD i = 0; i < dir->count; ++i) {
        const GroupIconEntry& entry = dir->entries[i];
        sizes.emplace(entry.width ? entry.width : 256, entry.height ? entry.height : 256);
        EXPECT_EQ(entry.bitCount, 32) << int(entry.width) << "x" << int(entry.height);
    }
    EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}, {32, 21}}));
    for (const int size : {16, 24, 32, 48, 256}) {
        const auto icon = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        EXPECT_EQ(bitmap.bmHeight, size);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
}

TEST(Win32ResourcesTest, ManifestAsksForCommonControls6AndTheUsersRights) {
    const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\""),
              std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
}

// Windows 10 and 11 as the systems it is made for, paths beyond 260 characters, and the density of each monitor:
// the window lays itself out for the real density, and Windows must not stretch its picture.
TEST(Win32ResourcesTest, ManifestNamesTheSystemsLongPathsAndPerMonitorDensity) {
    const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"), std::string::npos);
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                            "</longPathAware>"),
              std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

}  // namespace
