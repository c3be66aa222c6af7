// Lower bounds for the headless check, each doing only what no check can avoid:
//
//   mapvet-baselines scan TERRAIN.bmp ALTITUDE.bmp
//       reads both 24-bit bitmaps into memory and makes one table lookup per pixel pair;
//   mapvet-baselines write FOLDER/NAME BYTES
//       writes BYTES bytes in 1 MB blocks to a new file beside NAME and renames it over NAME,
//       as the check's logs are written.
//
// Plain POSIX and standard C++, so that nothing of the checker's own code is in the figure.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "mapvet-baselines: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

struct FileBytes
{
    unsigned char *data = nullptr;
    std::size_t size = 0;
};

// The same allocation the checker may use at best: aligned to huge pages and asking for them.
FileBytes readWholeFile(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    if (fd < 0 || ::fstat(fd, &info) != 0)
        fail(path);
    FileBytes file;
    file.size = std::size_t(info.st_size);
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    const std::size_t rounded = (file.size + hugePage - 1) / hugePage * hugePage;
    file.data = static_cast<unsigned char *>(std::aligned_alloc(hugePage, rounded));
    if (file.data == nullptr)
        fail("allocating");
    ::madvise(file.data, rounded, MADV_HUGEPAGE);
    for (std::size_t done = 0; done < file.size;) {
        const ssize_t got = ::read(fd, file.data + done, std::min(file.size - done, hugePage * 32));
        if (got <= 0)
            fail(path);
        done += std::size_t(got);
    }
    ::close(fd);
    return file;
}

std::uint32_t le32(const unsigned char *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

std::uint32_t pixel24(const unsigned char *p)
{
    return p[0] | p[1] << 8 | std::uint32_t(p[2]) << 16;
}

int scan(const char *terrainPath, const char *altitudePath)
{
    const FileBytes terrain = readWholeFile(terrainPath);
    const FileBytes altitude = readWholeFile(altitudePath);
    const std::int64_t width = std::int32_t(le32(terrain.data + 18));
    const std::int64_t height = std::abs(std::int32_t(le32(terrain.data + 22)));
    const std::int64_t stride = (width * 3 + 3) / 4 * 4;
    const unsigned char *terrainRows = terrain.data + le32(terrain.data + 10);
    const unsigned char *altitudeRows = altitude.data + le32(altitude.data + 10);

    std::array<std::uint8_t, 4096> table {};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint8_t(i * 131);
    std::uint64_t sum = 0;
    for (std::int64_t y = 0; y < height; ++y) {
        const unsigned char *t = terrainRows + y * stride;
        const unsigned char *a = altitudeRows + y * stride;
        for (std::int64_t x = 0; x < width; ++x, t += 3, a += 3) {
            const std::uint64_t key = std::uint64_t(pixel24(t)) << 24 | pixel24(a);
            sum += table[(key * 0x9E3779B97F4A7C15ull) >> 52];
        }
    }
    std::printf("%llu\n", static_cast<unsigned long long>(sum));
    return 0;
}

int write(const std::string &path, long long bytes)
{
    const std::string newPath = path + ".new";
    const int fd = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(newPath);
    std::string block(std::size_t(1) << 20, 'x');
    for (long long done = 0; done < bytes;) {
        const std::size_t piece = std::size_t(std::min<long long>(bytes - done, block.size()));
        const ssize_t written = ::write(fd, block.data(), piece);
        if (written <= 0)
            fail(newPath);
        done += written;
    }
    if (::close(fd) != 0 || ::rename(newPath.c_str(), path.c_str()) != 0)
        fail(path);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "scan") == 0)
        return scan(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return write(argv[2], std::atoll(argv[3]));
    std::fputs("Usage: mapvet-baselines scan TERRAIN ALTITUDE | write FILE BYTES\n", stderr);
    return 2;
}
