// The program's fixed version record, kept in a section of its own so that the about window
// can find it in the executable file without trusting any byte pattern elsewhere in it.

#include "accessories/FixedFileInfo.h"

namespace {

constexpr std::uint32_t FileOsWindows32 = 0x00040004u;
constexpr std::uint32_t FileTypeApplication = 1u;

constexpr mapvet::FixedFileInfo programVersion()
{
    mapvet::FixedFileInfo info;
    info.dwFileVersionMS = mapvet::versionWord(MAPVET_VERSION_MAJOR, MAPVET_VERSION_MINOR);
    info.dwFileVersionLS = mapvet::versionWord(MAPVET_VERSION_PATCH, MAPVET_VERSION_TWEAK);
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    info.dwFileFlagsMask = 0x3Fu;
    info.dwFileOS = FileOsWindows32;
    info.dwFileType = FileTypeApplication;
    return info;
}

} // namespace

#if defined(_MSC_VER)
// The section pragma may not expand macros, so the name is spelt out and checked.
#pragma section(".mvver", read)
#define MAPVET_IN_VERSION_SECTION __declspec(allocate(".mvver"))
static_assert(mapvet::VersionSectionName == ".mvver");
#elif defined(__APPLE__)
#define MAPVET_IN_VERSION_SECTION __attribute__((section("__DATA,__mvver"), used))
#elif __has_attribute(retain) && !defined(_WIN32)
// "retain" also keeps the record when the linker drops unreferenced sections.
#define MAPVET_IN_VERSION_SECTION __attribute__((section(MAPVET_VERSION_SECTION), used, retain))
#else
#define MAPVET_IN_VERSION_SECTION __attribute__((section(MAPVET_VERSION_SECTION), used))
#endif

// Nothing refers to the record; the extern linkage and the attributes keep it in the program.
extern const mapvet::FixedFileInfoBytes mapvetFixedFileInfo;
MAPVET_IN_VERSION_SECTION alignas(4) const mapvet::FixedFileInfoBytes
    mapvetFixedFileInfo = mapvet::encodeFixedFileInfo(programVersion());
