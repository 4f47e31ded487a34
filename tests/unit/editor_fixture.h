// A document with its view in a recording window: what most unit tests start from.
#pragma once

#include "doc/tolvan_doc.h"
#include "platform/testing/testing_backend.h"
#include "view/tolvan_view.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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
    int Load(const std::string& text) {
        const std::string path = TempFile(text);
        const int r = doc.LoadHexFile(path.c_str());
        std::filesystem::remove(path);
        return r;
    }
    // Records of the given byte counts, bytes 0, 1, 2, ... in order, addresses from 0.
    static std::string Records(std::initializer_list<int> counts);
    static std::string UniformRecords(int records, int count);
    static std::string TempFile(const std::string& contents);

    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanDoc doc;
    CtolvanView view;
};

inline std::string Editor::TempFile(const std::string& contents) {
    static int serial = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("tolvan-test-" + std::to_string(::getpid()) + "-" +
                       std::to_string(serial++) + ".hex");
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

inline std::string Editor::Records(std::initializer_list<int> counts) {
    std::string text;
    unsigned address = 0;
    unsigned value = 0;
    char buf[24];
    for (int c : counts) {
        unsigned sum = static_cast<unsigned>(c) + (address >> 8) + (address & 0xFF);
        std::snprintf(buf, sizeof buf, ":%02X%04X00", c, address & 0xFFFF);
        text += buf;
        for (int j = 0; j < c; ++j) {
            std::snprintf(buf, sizeof buf, "%02X", value & 0xFF);
            text += buf;
            sum += value & 0xFF;
            ++value;
        }
        std::snprintf(buf, sizeof buf, "%02X\r\n", (256 - sum % 256) % 256);
        text += buf;
        address += static_cast<unsigned>(c);
    }
    return text + ":00000001FF\r\n";
}

inline std::string Editor::UniformRecords(int records, int count) {
    std::string text;
    unsigned address = 0;
    char buf[24];
    for (int r = 0; r < records; ++r) {
        unsigned sum = static_cast<unsigned>(count) + (address >> 8 & 0xFF) + (address & 0xFF);
        std::snprintf(buf, sizeof buf, ":%02X%04X00", count, address & 0xFFFF);
        text += buf;
        for (int j = 0; j < count; ++j) {
            const unsigned v = (address + static_cast<unsigned>(j)) & 0xFF;
            std::snprintf(buf, sizeof buf, "%02X", v);
            text += buf;
            sum += v;
        }
        std::snprintf(buf, sizeof buf, "%02X\r\n", (256 - sum % 256) % 256);
        text += buf;
        address += static_cast<unsigned>(count);
    }
    return text + ":00000001FF\r\n";
}
