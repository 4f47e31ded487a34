// libFuzzer target for `tolvanhex merge`. The input's first byte chooses --ignore-checksums (bit
// 0); the rest, cut at each '#', gives up to four files, merged into a fifth in a folder of the
// target's own. Whatever the merge says:
// - it writes its output whole or not at all, and leaves no other file behind;
// - a merge that succeeds writes a file that a plain decoder (tests/unit/hex_reference.h) reads
//   to exactly the bytes of the inputs, each at the address its own file gives it, no address
//   held by two of them.
#include "fuzz/fuzz_check.h"
#include "tests/unit/hex_reference.h"
#include "tools/commands.h"
#include "tools/merge.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The files go in a folder of their own in the folder the target runs in (run.sh's scratch
// folder, which goes when the run ends: libFuzzer ends with _Exit, past any atexit handler).
// Every file in it goes after each run.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string name = "tolvan-fuzz-merge-XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        return name;
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

bool ReadFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return true;
}

std::size_t Entries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) std::abort();
    std::size_t n = 0;
    while (const dirent* e = ::readdir(dir))
        n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    ::closedir(dir);
    return n;
}

// Runs the merge with its messages kept off the fuzzer's own standard error.
int QuietMerge(const std::string& out, const std::vector<std::string>& inputs, bool ignore) {
    static const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved = ::dup(2);
    if (null < 0 || saved < 0) std::abort();
    std::fflush(stderr);
    ::dup2(null, 2);
    const int status = tolvanhex::Merge(out, inputs, ignore);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool ignore = data[0] & 1;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> texts;
    for (std::size_t at = 0; texts.size() < 4;) {
        const std::size_t cut = rest.find('#', at);
        texts.push_back(rest.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
        if (cut == std::string::npos) break;
        at = cut + 1;
    }

    const std::string& folder = Folder();
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        inputs.push_back(folder + "/in" + std::to_string(i) + ".hex");
        WriteFile(inputs.back(), texts[i]);
    }
    const std::string out = folder + "/out.hex";
    ::unlink(out.c_str());

    const int status = QuietMerge(out, inputs, ignore);
    std::string merged;
    const bool written = ReadFile(out, merged);
    CHECK(written == (status == tolvanhex::kDone));
    CHECK(Entries(folder) == inputs.size() + (written ? 1 : 0));
    for (const std::string& input : inputs)
        ::unlink(input.c_str());
    ::unlink(out.c_str());
    if (!written) return 0;

    const hex_reference::Decoded whole = hex_reference::Decode(merged);
    CHECK(whole.ok);
    std::size_t held = 0;
    std::map<std::uint32_t, std::size_t> owner;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const hex_reference::Decoded part = hex_reference::Decode(texts[i]);
        CHECK(part.ok);
        for (const auto& [address, byte] : part.bytes) {
            // No address of two inputs: the merge refuses those.
            CHECK(owner.emplace(address, i).second);
            const auto it = whole.bytes.find(address);
            CHECK(it != whole.bytes.end());
            CHECK(it->second == byte);
        }
        held += part.bytes.size();
    }
    CHECK(whole.bytes.size() == held);
    return 0;
}
