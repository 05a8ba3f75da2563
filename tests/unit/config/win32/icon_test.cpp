/*
 * Reads the icon group from the running test executable and follows each entry to the image it
 * names.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

#pragma pack(push, 2)
// The packing keeps this at 14 bytes, the distance between entries in the resource. With default
// alignment it would be padded to 16, and the entries after the first would be read from the wrong
// place.
struct GroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The icon group MAINLOGO: one 32-bit image of each size, each image present.
TEST(EmbeddedIcon, MainLogoGroup) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC group = FindResourceW(module, L"MAINLOGO", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    ASSERT_NE(bytes, nullptr);
    WORD header[3];
    std::memcpy(header, bytes, sizeof header);
    EXPECT_EQ(header[1], 1); // icons
    ASSERT_EQ(header[2], 4);
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < 4; ++i) {
        GroupEntry entry;
        std::memcpy(&entry, bytes + 6 + i * sizeof(GroupEntry), sizeof entry);
        // A size of 256 does not fit into a BYTE and is stored as 0.
        EXPECT_EQ(entry.width == 0 ? 256 : entry.width, sizes[i]);
        EXPECT_EQ(entry.height == 0 ? 256 : entry.height, sizes[i]);
        EXPECT_EQ(entry.bitCount, 32);
        const HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
        ASSERT_NE(image, nullptr) << sizes[i];
        EXPECT_EQ(SizeofResource(module, image), entry.bytes) << sizes[i];
    }
}

} // namespace
