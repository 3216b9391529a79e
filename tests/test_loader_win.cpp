// SPDX-License-Identifier: MIT
//
// qaleh4.dll as the Windows loader sees it: its exports by name and by
// ordinal, its only import, its entry point and image, and its version
// resource; and qalcrc.dll, the library of CRC models, which imports
// nothing.  The program sits beside the built qaleh4.dll and the real
// qalcore.dll and loads the library at run time, so that it is the file's own
// tables that are read, not an import library's.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "qalcrc.h"
#include "qaleh4.h"

namespace {

// Every export, in ordinal order from 1: the names sorted as strings.
const char* const kExports[] = {
    "qaleGetLibVersion", "qalsCRC16_1u",  "qalsCRC16_8u",  "qalsCRC24a_1u", "qalsCRC24a_8u",        "qalsCRC24b_1u",
    "qalsCRC24b_8u",     "qalsCRC24c_1u", "qalsCRC24c_8u", "qalsCRC_8u",    "qalsGenCRCOptPoly_8u",
};
constexpr DWORD kExportCount = sizeof kExports / sizeof kExports[0];

std::wstring beside_this_program(const wchar_t* file) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + file;
}

// The loaded image's headers and the directories the tests read.
struct Image {
    explicit Image(HMODULE module) : base(reinterpret_cast<const uint8_t*>(module)) {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    }
    const IMAGE_DATA_DIRECTORY& dir(int index) const { return nt->OptionalHeader.DataDirectory[index]; }
    template <class T>
    const T* at(DWORD rva) const {
        return reinterpret_cast<const T*>(base + rva);
    }
    const IMAGE_EXPORT_DIRECTORY* exports() const { return at<IMAGE_EXPORT_DIRECTORY>(dir(IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress); }
    std::vector<std::string> export_names() const {
        std::vector<std::string> names;
        const IMAGE_EXPORT_DIRECTORY* e = exports();
        const DWORD* rvas = at<DWORD>(e->AddressOfNames);
        for (DWORD i = 0; i < e->NumberOfNames; ++i) names.emplace_back(at<char>(rvas[i]));
        return names;
    }

    const uint8_t* base;
    const IMAGE_NT_HEADERS64* nt;
};

class Loader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = beside_this_program(L"qaleh4.dll");
        dll_ = LoadLibraryW(path_.c_str());
    }
    static void TearDownTestSuite() {
        if (dll_ != nullptr) FreeLibrary(dll_);
        dll_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(dll_, nullptr) << "LoadLibrary failed, error " << GetLastError(); }

    static std::wstring path_;
    static HMODULE dll_;
};
std::wstring Loader::path_;
HMODULE Loader::dll_ = nullptr;

TEST_F(Loader, ExportsElevenNamesWithOrdinalsInAlphabeticalOrder) {
    for (DWORD i = 0; i < kExportCount; ++i) {
        const FARPROC by_name = GetProcAddress(dll_, kExports[i]);
        const FARPROC by_ordinal = GetProcAddress(dll_, MAKEINTRESOURCEA(i + 1));
        EXPECT_NE(by_name, nullptr) << kExports[i];
        EXPECT_EQ(by_name, by_ordinal) << kExports[i] << " is not ordinal " << i + 1;
    }
    EXPECT_EQ(GetProcAddress(dll_, MAKEINTRESOURCEA(kExportCount + 1)), nullptr) << "a twelfth ordinal";
    EXPECT_EQ(GetProcAddress(dll_, "ownGetFeature"), nullptr);

    // The table itself: ordinals 1..11, each with its name, and no others.
    const Image image(dll_);
    const IMAGE_EXPORT_DIRECTORY* e = image.exports();
    EXPECT_STREQ(image.at<char>(e->Name), "qaleh4.dll");
    EXPECT_EQ(e->Base, 1u);
    EXPECT_EQ(e->NumberOfFunctions, kExportCount);
    ASSERT_EQ(e->NumberOfNames, kExportCount);
    const std::vector<std::string> names = image.export_names();
    const WORD* ordinals = image.at<WORD>(e->AddressOfNameOrdinals);
    for (DWORD i = 0; i < kExportCount; ++i) {
        EXPECT_EQ(names[i], kExports[i]);
        EXPECT_EQ(ordinals[i], i) << kExports[i];  // index from the base
    }
}

// Exactly one import: ownGetFeature, by name, from qalcore.dll, bound to the
// core library's export.  No C runtime, no other DLL, nothing delay-loaded.
TEST_F(Loader, ImportsOnlyTheGateByNameFromTheCoreLibrary) {
    const Image image(dll_);
    ASSERT_NE(image.dir(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress, 0u);
    const auto* desc = image.at<IMAGE_IMPORT_DESCRIPTOR>(image.dir(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
    ASSERT_NE(desc[0].Name, 0u);
    EXPECT_EQ(lstrcmpiA(image.at<char>(desc[0].Name), "qalcore.dll"), 0) << image.at<char>(desc[0].Name);
    EXPECT_EQ(desc[1].Name, 0u) << "a second DLL: " << image.at<char>(desc[1].Name);

    const auto* names = image.at<IMAGE_THUNK_DATA64>(desc[0].OriginalFirstThunk);
    const auto* bound = image.at<IMAGE_THUNK_DATA64>(desc[0].FirstThunk);
    ASSERT_NE(names[0].u1.AddressOfData, 0u);
    EXPECT_FALSE(IMAGE_SNAP_BY_ORDINAL64(names[0].u1.Ordinal)) << "imported by ordinal";
    EXPECT_STREQ(image.at<IMAGE_IMPORT_BY_NAME>(DWORD(names[0].u1.AddressOfData))->Name, "ownGetFeature");
    EXPECT_EQ(names[1].u1.AddressOfData, 0u) << "a second import";

    const HMODULE core = GetModuleHandleW(L"qalcore.dll");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(bound[0].u1.Function, ULONGLONG(reinterpret_cast<uintptr_t>(GetProcAddress(core, "ownGetFeature"))));
    EXPECT_EQ(Image(core).export_names(), std::vector<std::string>{"ownGetFeature"});

    EXPECT_EQ(image.dir(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).Size, 0u);
}

// The CRC library's writable sections: one uninitialised section holding
// the word that keeps the width of the folding passes (.bss, the 4-byte word
// rounded up to the section's 16-byte alignment), beside the two the loader
// and the linker mark writable and the library never writes: the import
// address table the loader fills (.idata) and the version resource (.rsrc).
// No initialised writable data.
TEST_F(Loader, OnlyWritableDataIsTheImportTableAndTheWidthWord) {
    const Image image(dll_);
    const IMAGE_SECTION_HEADER* sec = IMAGE_FIRST_SECTION(image.nt);
    std::vector<std::string> writable;
    for (WORD i = 0; i < image.nt->FileHeader.NumberOfSections; ++i) {
        if ((sec[i].Characteristics & IMAGE_SCN_MEM_WRITE) == 0) continue;
        const std::string name(reinterpret_cast<const char*>(sec[i].Name), strnlen(reinterpret_cast<const char*>(sec[i].Name), 8));
        writable.push_back(name);
        if (name == ".bss") {
            EXPECT_LE(sec[i].Misc.VirtualSize, 16u) << "more than the width word";
            EXPECT_EQ(sec[i].SizeOfRawData, 0u) << "initialised";
        }
    }
    EXPECT_EQ(writable, (std::vector<std::string>{".bss", ".idata", ".rsrc"}));
}

// Both DLLs: a 64-bit DLL image without time stamp (so rebuilds are
// byte-identical), without TLS directory, and with an entry point that
// reports success for every notification.
TEST_F(Loader, ImagesHaveAnEntryThatOnlySucceedsAndNoTls) {
    const HMODULE core = GetModuleHandleW(L"qalcore.dll");
    ASSERT_NE(core, nullptr);
    for (HMODULE module : {dll_, core}) {
        const Image image(module);
        EXPECT_EQ(image.nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
        EXPECT_NE(image.nt->FileHeader.Characteristics & IMAGE_FILE_DLL, 0);
        EXPECT_EQ(image.nt->FileHeader.TimeDateStamp, 0u);
        EXPECT_EQ(image.exports()->TimeDateStamp, 0u);
        EXPECT_EQ(image.dir(IMAGE_DIRECTORY_ENTRY_TLS).Size, 0u);
        EXPECT_EQ(image.dir(IMAGE_DIRECTORY_ENTRY_TLS).VirtualAddress, 0u);

        ASSERT_NE(image.nt->OptionalHeader.AddressOfEntryPoint, 0u);
        using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
        const auto entry = reinterpret_cast<Entry>(
            reinterpret_cast<uintptr_t>(image.base + image.nt->OptionalHeader.AddressOfEntryPoint));
        for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
            EXPECT_EQ(entry(module, reason, nullptr), TRUE) << reason;
        }
    }
}

// The library runs with nothing but its image: a call through the ordinal
// table with the real gate.
TEST_F(Loader, ExportedFunctionsComputeThroughTheRealGate) {
    using ByteCrc = CrcStatus (*)(const uint8_t*, int32_t, uint32_t*);
    const auto crc24a = reinterpret_cast<ByteCrc>(reinterpret_cast<uintptr_t>(GetProcAddress(dll_, MAKEINTRESOURCEA(5))));
    ASSERT_NE(crc24a, nullptr);
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 1);
    uint32_t crc = 0;
    ASSERT_EQ(crc24a(reinterpret_cast<const uint8_t*>("123456789"), 9, &crc), crcOk);
    EXPECT_EQ(crc, 0xCDE703u);
    // Long enough to fold, and equal to the bitwise path: the CRC of the
    // message followed by its own CRC is zero.
    ASSERT_EQ(crc24a(data.data(), int32_t(data.size()), &crc), crcOk);
    data.push_back(uint8_t(crc >> 16));
    data.push_back(uint8_t(crc >> 8));
    data.push_back(uint8_t(crc));
    ASSERT_EQ(crc24a(data.data(), int32_t(data.size()), &crc), crcOk);
    EXPECT_EQ(crc, 0u);
}

// qalcrc.dll: its eight exports by name and by ordinal in alphabetical
// order, no import at all (no C runtime, no core library), no writable data
// but its width word, an entry that only succeeds, no TLS and no time stamp;
// and a call through its ordinal table.
class ModelsLoader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dll_ = LoadLibraryW(beside_this_program(L"qalcrc.dll").c_str()); }
    static void TearDownTestSuite() {
        if (dll_ != nullptr) FreeLibrary(dll_);
        dll_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(dll_, nullptr) << "LoadLibrary failed, error " << GetLastError(); }
    static HMODULE dll_;
};
HMODULE ModelsLoader::dll_ = nullptr;

TEST_F(ModelsLoader, ExportsEightNamesImportsNothingAndComputes) {
    const std::vector<std::string> exports = {"qalCrcCatalogue", "qalCrcCombine", "qalCrcCompute", "qalCrcFinish",
                                              "qalCrcInit",      "qalCrcInitNamed", "qalCrcStart", "qalCrcUpdate"};
    const Image image(dll_);
    EXPECT_STREQ(image.at<char>(image.exports()->Name), "qalcrc.dll");
    EXPECT_EQ(image.export_names(), exports);
    for (size_t i = 0; i < exports.size(); ++i) {
        EXPECT_EQ(GetProcAddress(dll_, exports[i].c_str()), GetProcAddress(dll_, MAKEINTRESOURCEA(i + 1))) << exports[i];
    }
    const IMAGE_DATA_DIRECTORY& imports = image.dir(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (imports.VirtualAddress != 0) {
        EXPECT_EQ(image.at<IMAGE_IMPORT_DESCRIPTOR>(imports.VirtualAddress)[0].Name, 0u) << "an imported DLL";
    }
    EXPECT_EQ(image.dir(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).Size, 0u);
    EXPECT_EQ(image.dir(IMAGE_DIRECTORY_ENTRY_TLS).Size, 0u);
    EXPECT_EQ(image.nt->FileHeader.TimeDateStamp, 0u);
    const IMAGE_SECTION_HEADER* sec = IMAGE_FIRST_SECTION(image.nt);
    for (WORD i = 0; i < image.nt->FileHeader.NumberOfSections; ++i) {
        if ((sec[i].Characteristics & IMAGE_SCN_MEM_WRITE) == 0) continue;
        const std::string name(reinterpret_cast<const char*>(sec[i].Name), strnlen(reinterpret_cast<const char*>(sec[i].Name), 8));
        EXPECT_TRUE(name == ".bss" || name == ".idata") << "writable section " << name;
        if (name == ".bss") {
            EXPECT_LE(sec[i].Misc.VirtualSize, 16u) << "more than the width word";
        }
    }
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    const auto entry =
        reinterpret_cast<Entry>(reinterpret_cast<uintptr_t>(image.base + image.nt->OptionalHeader.AddressOfEntryPoint));
    for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        EXPECT_EQ(entry(dll_, reason, nullptr), TRUE) << reason;
    }

    using InitNamed = CrcStatus (*)(QalCrc*, const char*);
    using Compute = CrcStatus (*)(const QalCrc*, const void*, size_t, uint64_t*);
    const auto init = reinterpret_cast<InitNamed>(reinterpret_cast<uintptr_t>(GetProcAddress(dll_, MAKEINTRESOURCEA(6))));
    const auto compute = reinterpret_cast<Compute>(reinterpret_cast<uintptr_t>(GetProcAddress(dll_, MAKEINTRESOURCEA(3))));
    ASSERT_TRUE(init != nullptr && compute != nullptr);
    QalCrc c;
    uint64_t crc = 0;
    ASSERT_EQ(init(&c, "CRC-64/XZ"), crcOk);
    ASSERT_EQ(compute(&c, "123456789", 9, &crc), crcOk);
    EXPECT_EQ(crc, 0x995DC9BBDF1939FAull);
}

class VersionResource : public Loader {
protected:
    void SetUp() override {
        Loader::SetUp();
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &handle);
        ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, info_.data()));
    }
    std::wstring text(const wchar_t* name) {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        wchar_t* value = nullptr;
        UINT len = 0;
        if (!VerQueryValueW(info_.data(), key.c_str(), reinterpret_cast<void**>(&value), &len) || value == nullptr)
            return L"(missing)";
        return std::wstring(value);
    }
    static std::wstring widen(const char* s) { return std::wstring(s, s + std::strlen(s)); }

    std::vector<uint8_t> info_;
};

TEST_F(VersionResource, FixedPartIsVersion2022_1_0_1OfADll) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    ASSERT_GE(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, (2022u << 16) | 1u);
    EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 1u);
    EXPECT_EQ(fixed->dwProductVersionMS, (2022u << 16) | 1u);
    EXPECT_EQ(fixed->dwProductVersionLS, (0u << 16) | 1u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
    EXPECT_EQ(fixed->dwFileOS, DWORD(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);  // no debug, pre-release or patched build

    // The numbers are the version record's.
    using GetVersion = const VersionRecord* (*)();
    const auto get = reinterpret_cast<GetVersion>(reinterpret_cast<uintptr_t>(GetProcAddress(dll_, "qaleGetLibVersion")));
    ASSERT_NE(get, nullptr);
    const VersionRecord* v = get();
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(v->major) << 16 | DWORD(v->minor));
    EXPECT_EQ(fixed->dwFileVersionLS >> 16, DWORD(v->patch));
}

TEST_F(VersionResource, OneEnglishUnicodeTranslation) {
    WORD* pairs = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &len));
    ASSERT_EQ(len, 4u);
    EXPECT_EQ(pairs[0], 0x0409);
    EXPECT_EQ(pairs[1], 0x04B0);
}

TEST_F(VersionResource, TextEntries) {
    EXPECT_EQ(text(L"FileVersion"), L"2022,1,0,1");
    EXPECT_EQ(text(L"ProductVersion"), L"2022.1.0 (r0xc8d62893)");
    EXPECT_EQ(text(L"FileDescription"), L"qaleh4.dll is an qalE dynamic library");
    EXPECT_EQ(text(L"InternalName"), L"qaleh4.dll");
    EXPECT_EQ(text(L"OriginalFilename"), L"qaleh4.dll");

    // The product version is the version record's text.
    using GetVersion = const VersionRecord* (*)();
    const auto get = reinterpret_cast<GetVersion>(reinterpret_cast<uintptr_t>(GetProcAddress(dll_, MAKEINTRESOURCEA(1))));
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(text(L"ProductVersion"), widen(get()->version));
}

}  // namespace
