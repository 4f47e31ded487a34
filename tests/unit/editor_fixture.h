// A document with its view in a recording window: what most unit tests start from, and what
// the benchmarks and fuzz targets drive too.
#pragma once

#include "doc/tolvan_doc.h"
#include "platform/testing/testing_backend.h"
#include "tests/support/hex_text.h"
#include "view/tolvan_view.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>

// Writes the contents to a new temporary file and returns its path.
inline std::string TempHexFile(const std::string& contents) {
    static int serial = 0;
    const auto path =
        std::filesystem::temp_directory_path() /
        ("tolvan-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".hex");
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

// Loads the text into the document from a temporary file through LoadHexFile, as Open does.
inline int LoadHexText(CtolvanDoc& doc, const std::string& text) {
    const std::string path = TempHexFile(text);
    const int r = doc.LoadHexFile(path.c_str());
    std::filesystem::remove(path);
    return r;
}

struct Editor {
    Editor() {
        view.AttachHost(&host);
        view.SetDocument(&doc);
    }
    ~Editor() { view.SetDocument(nullptr); }

    // Runs the text through the reader as a load from a file would.
    int Convert(const std::string& text) {
        return doc.m_nDataLen = ConvertHexText(&doc, text.c_str(), doc.m_pScratch);
    }
    // Loads the text from a temporary file through LoadHexFile.
    int Load(const std::string& text) { return LoadHexText(doc, text); }
    // Records of the given byte counts, bytes 0, 1, 2, ... in order, addresses from 0.
    static std::string Records(std::initializer_list<int> counts) {
        return hex_text::Records(counts, hex_text::Sequential);
    }
    static std::string UniformRecords(int records, int count) {
        return hex_text::Records(hex_text::Uniform(records, count), hex_text::Sequential);
    }
    static std::string TempFile(const std::string& contents) { return TempHexFile(contents); }

    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanDoc doc;
    CtolvanView view;
};
