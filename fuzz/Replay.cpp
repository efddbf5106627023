// Without libFuzzer, each target is this program: it runs the target once on every file named on
// its command line, or in a folder named there, so that the corpora are tests of their own.
// Options (arguments that begin with "-") are libFuzzer's and are ignored.

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

bool Run(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    int runs = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto &entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto &file : files) {
                ok = Run(file) && ok;
                ++runs;
            }
        } else {
            ok = Run(path) && ok;
            ++runs;
        }
    }
    std::printf("%d inputs ran, %d got past the reader's first check\n", runs, FuzzReachedCount());
    // An empty corpus, or one of which nothing reaches the reader, is a mistake in the test's
    // set-up, not a pass.
    return ok && runs > 0 && FuzzReachedCount() > 0 ? 0 : 1;
}
