// libFuzzer target for tolvanhex's typed and computed patch values. The input's first line holds
// patch arguments separated by spaces (OFFSET=VALUE or @ADDRESS=VALUE, a value of any type but
// file:), the rest is read as an Intel HEX file. The patches go through what `tolvanhex patch`
// does before it writes: the checksums after the plain patches, each refused when its own bytes
// or a later checksum's lie in its range; one pass over the records for the plan and the checksums'
// ranges; the plan's refusal; then each checksum's value. When the plan takes every patch:
// - a checksum is refused exactly when a plain decoder (tests/unit/hex_reference.h) finds, in
//   the first checksum of the order given that cannot be computed, an address of its range that
//   two data records hold or, with no fill=, that none does;
// - otherwise each value is that checksum over the decoder's bytes with every plain patch in and
//   the values before it written, a gap counted as its fill byte.
#include "fuzz/fuzz_check.h"
#include "tests/unit/hex_reference.h"
#include "tools/checksums.h"
#include "tools/computed.h"
#include "tools/hex_stream.h"
#include "tools/patch.h"
#include "tools/patch_plan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A range the fuzzer may make as wide as the address space is computed here in full: it is kept
// small enough for a run to go on.
constexpr std::uint64_t kWidestRange = std::uint64_t{1} << 20;

std::vector<std::string> Arguments(const std::string& line) {
    std::vector<std::string> args;
    std::size_t at = 0;
    while (at <= line.size() && args.size() < 8) {
        std::size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        if (end > at) args.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return args;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = input.find('\n');
    if (nl == std::string::npos) return 0;
    const std::string text = input.substr(nl + 1);

    std::vector<tolvanhex::Patch> patches;
    for (const std::string& arg : Arguments(input.substr(0, nl))) {
        // A file: value would read whatever the fuzzer names.
        if (arg.find("file:") != std::string::npos) return 0;
        tolvanhex::Patch p;
        if (!tolvanhex::ParsePatch(arg, p).empty()) continue;
        if (p.computed && std::uint64_t{p.computed->last} - p.computed->first >= kWidestRange)
            return 0;
        patches.push_back(std::move(p));
    }

    // As patch orders them: the checksums after every plain patch, in the order given.
    std::stable_partition(patches.begin(), patches.end(),
                          [](const tolvanhex::Patch& p) { return !p.computed; });
    tolvanhex::ComputedPatches computed(patches);
    std::size_t which = 0;
    const std::string checked = computed.Check(patches, which);
    // Refused before reading exactly when the first checksum whose own bytes, or the bytes of
    // a checksum after it, lie in its range is the one named.
    std::size_t ownInRange = patches.size();
    for (std::size_t i = 0; i < patches.size() && ownInRange == patches.size(); ++i) {
        const tolvanhex::Patch& p = patches[i];
        if (!p.computed) continue;
        for (std::size_t j = i; j < patches.size(); ++j)
            if (patches[j].where <= p.computed->last &&
                patches[j].where + patches[j].computed->checksum->width > p.computed->first)
                ownInRange = i;
    }
    CHECK(checked.empty() == (ownInRange == patches.size()));
    if (!checked.empty()) {
        CHECK(which == ownInRange);
        return 0;
    }

    std::vector<tolvanhex::Patch> plain = patches;
    tolvanhex::PatchPlan plan(patches);
    const int fd = fuzz_check::MemoryFile(text.data(), text.size());
    bool wellFormed = true;
    {
        tolvanhex::RecordReader reader(fd);
        tolvanhex::Line line;
        std::uint64_t offset = 0;
        for (;;) {
            const tolvanhex::Step step = reader.Next(line);
            if (step == tolvanhex::Step::kDone) break;
            if (step != tolvanhex::Step::kLine) {
                wellFormed = false;
                break;
            }
            if (line.kind != tolvanhex::LineKind::kRecord) continue;
            plan.Note(line);
            if (!computed.Empty() && line.record.type == tolvanhex::record_type::kData) {
                computed.Note(line.record, line.number, offset);
                offset += line.record.count;
            }
        }
    }
    ::close(fd);
    if (!wellFormed || !plan.Refusal(which).empty()) return 0;

    const hex_reference::Decoded ref = hex_reference::Decode(text);
    CHECK(ref.ok);
    std::map<std::uint32_t, int> holders;
    for (const std::uint32_t a : ref.order)
        ++holders[a];

    // The decoder's bytes with the plain patches in, in the order given.
    std::map<std::uint32_t, std::uint8_t> image = ref.bytes;
    for (const tolvanhex::Patch& p : plain) {
        if (p.computed) continue;
        for (std::size_t k = 0; k < p.bytes.size(); ++k) {
            const std::uint64_t at = p.where + k;
            if (p.byAddress) {
                CHECK(image.count(static_cast<std::uint32_t>(at)));
                image[static_cast<std::uint32_t>(at)] = p.bytes[k];
            } else {
                CHECK(at < ref.order.size());
                image[ref.order[at]] = p.bytes[k];
            }
        }
    }

    // Each checksum in turn: the first that cannot be computed is refused; each before it is
    // computed and written in.
    std::size_t firstRefused = plain.size();
    std::vector<std::vector<unsigned char>> expected(plain.size());
    for (std::size_t i = 0; i < plain.size() && firstRefused == plain.size(); ++i) {
        const tolvanhex::Patch& p = plain[i];
        if (!p.computed) continue;
        const tolvanhex::ComputedValue& v = *p.computed;
        tolvanhex::Checksum sum(v.checksum->kind);
        std::uint64_t next = v.first;
        bool refused = false;
        for (auto it = image.lower_bound(v.first); it != image.end() && it->first <= v.last; ++it) {
            if (holders[it->first] > 1) refused = true;
            if (it->first > next) {
                if (!v.fill)
                    refused = true;
                else
                    sum.Fill(*v.fill, it->first - next);
            }
            const unsigned char byte = it->second;
            sum.Update(&byte, 1);
            next = std::uint64_t{it->first} + 1;
        }
        if (next <= v.last) {
            if (!v.fill)
                refused = true;
            else
                sum.Fill(*v.fill, std::uint64_t{v.last} + 1 - next);
        }
        if (refused) {
            firstRefused = i;
            break;
        }
        const auto bytes = sum.Bytes(v.bigEndian);
        expected[i].assign(bytes.begin(), bytes.begin() + sum.Width());
        for (std::size_t k = 0; k < expected[i].size(); ++k) {
            const auto at = static_cast<std::uint32_t>(p.where + k);
            CHECK(image.count(at));
            image[at] = expected[i][k];
        }
    }

    const std::string why = computed.Compute(plain, which);
    CHECK(why.empty() == (firstRefused == plain.size()));
    if (!why.empty()) {
        CHECK(which == firstRefused);
        return 0;
    }
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (plain[i].computed) CHECK(plain[i].bytes == expected[i]);
    return 0;
}
