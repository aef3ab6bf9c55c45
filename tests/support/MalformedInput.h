// A seeded generator of malformed and hostile game recipes and configuration
// files, for runs that drive the reader, Optimize and Restore over hundreds
// of inputs. The same seed always gives the same cases, so a failure is
// reproduced by its seed (and case number) alone.
//
// A case's texts hold placeholders that the test replaces with its sandbox's
// own places:
//   @GAMELOC@  the install-location value (whole path and value name)
//   @KEY@      a registry key of the game's own below HKCU\Software\PntTest
//   @FOLDER@   the game's folder, ending in "\"
//   @GAME@     the game's name (in file names)
// Registry lines and planted registry files only ever name @KEY@ or keys
// below it, and no mutation that
// scrambles bytes or cuts a file touches the [REGISTRY] section, so nothing
// outside the sandbox's keys can be named. Relative paths climb at most two
// folders above the game's folder (still inside the sandbox).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace malformed {

// The kinds of damage, one per case.
enum class CaseClass {
    Truncated,      // the recipe or a configuration file cut at a random byte
    BinaryBytes,    // random bytes over the recipe's or a file's text
    LongLines,      // a line of 100 000 characters (key, value, section name, mod line, file line)
    Sections,       // missing, dangling, repeated and unclosed sections; [CFG] lines without "="
    RegistryLines,  // malformed registry lines (fields missing, bad types and data)
    BigNumbers,     // numbers beyond 32 bits in line numbers, registry data and keywords
    OddPaths,       // long paths, "..", forward slashes, trailing dots, wildcards, device names
    Utf16,          // the recipe or a file in UTF-16 (LE/BE, with and without byte-order mark)
    CrOnly,         // CR-only line endings
    NulBytes,       // NUL bytes inside lines
    MissingFiles,   // [CFG] lines naming files that do not exist (Optimize creates them)
    PlantedBackups, // a wildcard registry line and a backup-named file that writes elsewhere below its main key
    NamedTwice,     // one file on two [CFG] lines: a trailing dot or blank, ".\", the long-path prefix
    Count
};
const char* ClassName(CaseClass c);

// Case classes that can be left out of a run, by name.
struct Switches {
    // Each class on by default.
    bool enabled[static_cast<int>(CaseClass::Count)];
    Switches();
    bool On(CaseClass c) const { return enabled[static_cast<int>(c)]; }
    Switches& Set(CaseClass c, bool on) {
        enabled[static_cast<int>(c)] = on;
        return *this;
    }
};

// A file of the game's folder, byte for byte. relPath may name sub-folders
// and may be longer than MAX_PATH once joined to the folder.
struct GameFile {
    std::string relPath;
    std::string bytes;
    bool utf16 = false;  // written as UTF-16LE with byte-order mark once the placeholders are replaced
};

struct Case {
    unsigned index = 0;
    CaseClass kind = CaseClass::Truncated;
    std::string recipe;           // the recipe file's bytes, placeholders in it
    std::vector<GameFile> files;  // the game's files besides its executable
    bool registry = false;        // the recipe has [REGISTRY] lines
    std::vector<std::string> keys;  // keys below @KEY@ made before the run, each with a value
    std::string note;             // what was done, for the failure message
};

class Generator {
public:
    Generator(std::uint32_t seed, const Switches& switches);
    // The next case of the sequence (classes that are switched off are never
    // given; at least one class must be on).
    Case Next();

private:
    std::uint32_t Below(std::uint32_t n);  // 0 .. n-1
    bool Chance(unsigned percent) { return Below(100) < percent; }
    std::string RandomBytes(size_t n);
    std::string Pick(const std::vector<std::string>& options);

    std::mt19937 rng_;
    Switches switches_;
    unsigned next_ = 0;
};

// The seed of a run: PNT_MALFORMED_SEED from the environment (decimal or
// 0x hex) when set, else defaultSeed.
std::uint32_t SeedFromEnvironment(std::uint32_t defaultSeed);

// The text in UTF-16 little or big endian (each byte widened), with or
// without a byte-order mark.
std::string ToUtf16(const std::string& text, bool bigEndian, bool bom);

}  // namespace malformed
