// Running the headless companion from its tests: as a program with arguments, through a shell
// (pipes, redirections, FIFOs), as another user, or under a file-size limit with SIGXFSZ left
// at its default; Intel HEX records at chosen addresses, and the bytes and lines the tests
// build them from and read them back as.
#pragma once

#include "file_test_support.h"

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace tolvanhex_test {

using file_test::RunResult;

inline const std::string kTool = TOLVANHEX;
inline const std::string kEof = ":00000001FF\r\n";

inline RunResult Tool(const std::vector<std::string>& args, file_test::ChildOptions options = {}) {
    std::vector<std::string> all{kTool};
    all.insert(all.end(), args.begin(), args.end());
    return file_test::Run(all, options);
}

// Runs a shell script with the tool's path in $T and the arguments in $1, $2, ...; bounded, so
// that a tool waiting for ever fails the test (status 124) instead of holding up the suite.
inline RunResult Shell(const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all{"timeout", "20", "sh", "-c", "T='" + kTool + "'; " + script, "sh"};
    all.insert(all.end(), args.begin(), args.end());
    return file_test::Run(all);
}

// The tool run by another user (nobody) through setpriv; only meaningful when the tests run as
// root, which owns the files they make.
inline RunResult ToolAsAnotherUser(const std::vector<std::string>& args) {
    std::vector<std::string> all{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                 kTool};
    all.insert(all.end(), args.begin(), args.end());
    return file_test::Run(all);
}

// The tool in a child whose file-size limit is `bytes`, with SIGXFSZ at its default action as
// a shell's `ulimit -f` leaves it: the tool itself must keep the signal from killing it.
inline RunResult ToolWithFileSizeLimit(const std::vector<std::string>& args, rlim_t bytes) {
    file_test::TempDir dir;
    const auto outPath = dir / "stdout";
    const auto errPath = dir / "stderr";
    RunResult result;
    result.status = file_test::InChild([&]() -> int {
        std::signal(SIGXFSZ, SIG_DFL);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) return 124;
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 121;
        std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        return 127;
    });
    result.out = file_test::ReadAll(outPath);
    result.err = file_test::ReadAll(errPath);
    return result;
}

// One data record line with its right checksum and CR LF: `count` bytes from `first` counting
// up, at `address`.
inline std::string Record(unsigned count, unsigned address, unsigned first = 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, ":%02X%04X00", count, address);
    std::string line = buf;
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned b = (first + i) & 0xFF;
        std::snprintf(buf, sizeof buf, "%02X", b);
        line += buf;
        sum += b;
    }
    std::snprintf(buf, sizeof buf, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + buf;
}

// A record line of any type with its right checksum.
inline std::string Rec(unsigned type, unsigned offset, const std::vector<unsigned>& data,
                       const char* ending = "\r\n", bool lower = false) {
    char buf[16];
    std::snprintf(buf, sizeof buf, lower ? ":%02zx%04x%02x" : ":%02zX%04X%02X", data.size(), offset,
                  type);
    std::string line = buf;
    unsigned sum = static_cast<unsigned>(data.size()) + (offset >> 8) + (offset & 0xFF) + type;
    for (unsigned b : data) {
        std::snprintf(buf, sizeof buf, lower ? "%02x" : "%02X", b);
        line += buf;
        sum += b;
    }
    std::snprintf(buf, sizeof buf, lower ? "%02x" : "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + buf + ending;
}

// n bytes of a pseudo-random sequence that the seed fixes.
inline std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// n byte values from `from` on, `step` apart, modulo 256.
inline std::vector<unsigned> Counting(unsigned from, unsigned n, unsigned step = 1) {
    std::vector<unsigned> v;
    for (unsigned i = 0; i < n; ++i)
        v.push_back((from + i * step) & 0xFF);
    return v;
}

// The lines of a text, each with its ending (the last one may have none).
inline std::vector<std::string> LinesWithEndings(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        nl = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(at, nl - at));
        at = nl;
    }
    return lines;
}

} // namespace tolvanhex_test
