#include "support/MalformedInput.h"

#include <cstdlib>

namespace malformed {

namespace {

const char* const kNames[] = {"Truncated", "BinaryBytes", "LongLines", "Sections", "RegistryLines", "BigNumbers",
                              "OddPaths",  "Utf16",       "CrOnly",    "NulBytes", "MissingFiles",
                              "PlantedBackups", "NamedTwice"};
static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(CaseClass::Count), "a name per class");

const size_t kLongLine = 100000;

// One configuration file and the mod lines of one method for it.
struct MethodFile {
    const char* name;
    const char* bytes;
    std::vector<std::string> mods;
};

// Returns a new list on each call, which lets Next erase the entries it has taken so that no file
// is chosen twice. plain.cfg has no mods: it gets a [CFG] line but no [CFG.n] section, so a recipe
// can have no mod section at all.
std::vector<MethodFile> MethodFiles() {
    return {
        {"video.cfg", "Width=1024\r\nHeight=768\r\nName=Caf\xE9\r\n", {"Width=#VELKORW", "Height=#VELKORH"}},
        {"user.cfg", "res=1024;lang=en;\r\nfov=75\r\n", {"res=#VELKORW=;"}},
        {"lines.cfg", "a\r\n  b\r\nc\r\n", {"2=Width #VELKORW", "5=Tail"}},
        {"all.cfg", "old content\r\n", {"=[Video]", "=Width=#VELKORW"}},
        {"game.ini", "; video\r\n[Video]\r\nWidth=1024\r\nHeight=768\r\n\r\n[Sound]\r\nVolume=80\r\n",
         {"Video,Width=#VELKORW", "Sound,Volume=50"}},
        {"prefs.xml", "<?xml version=\"1.0\"?>\r\n<Settings>\r\n  <Display Width=\"1024\" Height=\"768\"/>\r\n"
                      "  <Fov>75</Fov>\r\n</Settings>\r\n",
         {"//Settings/Display[@Width]=#VELKORW", "//Settings/Fov=90"}},
        {"plain.cfg", "seta r_mode \"3\"\r\nseta r_customwidth \"1024\"\r\n", {}},
    };
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. The searched text must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

const char* ClassName(CaseClass c) {
    int i = static_cast<int>(c);
    return i >= 0 && i < static_cast<int>(CaseClass::Count) ? kNames[i] : "?";
}

Switches::Switches() {
    for (bool& on : enabled) on = true;
}

Generator::Generator(std::uint32_t seed, const Switches& switches) : rng_(seed), switches_(switches) {}

// Zero gives 0 without a draw, so the engine does not advance.
std::uint32_t Generator::Below(std::uint32_t n) {
    // Plain modulo of the engine's raw output: the same on every library.
    return n ? static_cast<std::uint32_t>(rng_() % n) : 0;
}

std::string Generator::RandomBytes(size_t n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += static_cast<char>(Below(256));
    return bytes;
}

// The list must not be empty, as Below(0) gives 0 and that would index past the end.
std::string Generator::Pick(const std::vector<std::string>& options) { return options[Below(static_cast<std::uint32_t>(options.size()))]; }

// Pairs each byte with a zero byte, which is correct for Latin-1 text: E9 becomes E9 00 little
// endian, or 00 E9 big endian.
std::string ToUtf16(const std::string& text, bool bigEndian, bool bom) {
    std::string out;
    if (bom) out += bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    for (char c : text) {
        char pair[2] = {c, '\0'};
        if (bigEndian) std::swap(pair[0], pair[1]);
        out.append(pair, 2);
    }
    return out;
}

Case Generator::Next() {
    Case c;
    c.index = next_++;
    std::vector<CaseClass> on;
    for (int i = 0; i < static_cast<int>(CaseClass::Count); ++i)
        if (switches_.enabled[i]) on.push_back(static_cast<CaseClass>(i));
    if (on.empty()) return c;
    c.kind = on[Below(static_cast<std::uint32_t>(on.size()))];

    // A sound recipe of one to three methods, each on a file of its own.
    std::vector<MethodFile> all = MethodFiles();
    std::vector<MethodFile> chosen;
    for (unsigned n = 1 + Below(3); n > 0 && !all.empty(); --n) {
        size_t at = Below(static_cast<std::uint32_t>(all.size()));
        chosen.push_back(all[at]);
        all.erase(all.begin() + static_cast<long>(at));
    }
    const std::string sub = Chance(30) ? "Cfg\\" : "";
    std::vector<std::string> info = {"GAMELOC=@GAMELOC@", "GAMEEXE=game.exe"};
    std::vector<std::string> registry;
    std::vector<std::string> cfg;
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const std::string name = "CFG." + std::to_string(i + 1);
        cfg.push_back(name + "=" + sub + chosen[i].name);
        if (!chosen[i].mods.empty()) sections.emplace_back(name, chosen[i].mods);
        c.files.push_back({sub + chosen[i].name, chosen[i].bytes});
    }
    if (Chance(10)) registry = {"@KEY@,Width,#VELKORW,REG_DWORD", "@KEY@,Res,#VELKORWx#VELKORH,REG_SZ"};

    // Which part the damage goes to: the recipe's body (after [GAMEINFO] and
    // [REGISTRY]) or one of the files.
    const bool toRecipe = Chance(50);
    GameFile& file = c.files[Below(static_cast<std::uint32_t>(c.files.size()))];
    auto scramble = [&](std::string& text, bool nulOnly) {
        if (text.empty()) return;
        for (unsigned n = 1 + Below(8); n > 0; --n) {
            size_t at = Below(static_cast<std::uint32_t>(text.size()));
            std::string bytes = nulOnly ? std::string(1 + Below(3), '\0') : RandomBytes(1 + Below(6));
            if (Chance(50)) text.insert(at, bytes);
            else text.replace(at, std::min(bytes.size(), text.size() - at), bytes);
        }
    };
    std::string bodyExtra;  // raw text appended to the body
    enum class Damage { None, TruncateBody, ScrambleBody, NulBody, WholeUtf16, WholeCrOnly } damage = Damage::None;
    bool bigEndian = false, bom = false;

    switch (c.kind) {
    case CaseClass::Truncated:
        if (toRecipe) {
            damage = Damage::TruncateBody;
            c.note = "recipe cut";
        } else {
            file.bytes.resize(Below(static_cast<std::uint32_t>(file.bytes.size() + 1)));
            c.note = file.relPath + " cut to " + std::to_string(file.bytes.size()) + " bytes";
        }
        break;
    case CaseClass::BinaryBytes:
        if (toRecipe) damage = Damage::ScrambleBody, c.note = "recipe body scrambled";
        else scramble(file.bytes, false), c.note = file.relPath + " scrambled";
        break;
    case CaseClass::NulBytes:
        if (toRecipe) damage = Damage::NulBody, c.note = "NULs in the recipe body";
        else scramble(file.bytes, true), c.note = "NULs in " + file.relPath;
        break;
    case CaseClass::LongLines: {
        const std::string longText(kLongLine, static_cast<char>('a' + Below(26)));
        switch (Below(7)) {
        case 0: info.push_back("GAMEEXE=" + longText); c.note = "long GAMEEXE"; break;
        case 1: info.push_back("SHORTCUTICON=" + longText); c.note = "long SHORTCUTICON"; break;
        case 2: bodyExtra = "[" + longText + "]\r\nx=1\r\n"; c.note = "long section name"; break;
        case 3: bodyExtra = "[HOWTO]\r\nMSG=" + longText + "\r\n"; c.note = "long HOWTO line"; break;
        case 4: cfg.push_back("CFG.8=" + longText); c.note = "long [CFG] path"; break;
        case 5:
            if (!sections.empty()) sections[0].second.push_back("Width=" + longText);
            else sections.emplace_back("CFG.1", std::vector<std::string>{"Width=" + longText});
            c.note = "long mod line";
            break;
        default:
            file.bytes.insert(Below(static_cast<std::uint32_t>(file.bytes.size() + 1)), longText);
            c.note = "long line in " + file.relPath;
            break;
        }
        break;
    }
    case CaseClass::Sections:
        switch (Below(10)) {
        case 0: if (!sections.empty()) sections.erase(sections.begin()); c.note = "a [CFG.n] section missing"; break;
        case 1: cfg.push_back("CFG.9=" + c.files[0].relPath); c.note = "[CFG] line without its section"; break;
        case 2: bodyExtra = "[CFG]\r\nCFG.1=" + c.files[0].relPath + "\r\n"; c.note = "[CFG] twice"; break;
        case 3: bodyExtra = "[CFG.1\r\nWidth=1\r\n"; c.note = "unclosed section"; break;
        case 4: bodyExtra = "[]\r\n=\r\n==\r\n=x=\r\n"; c.note = "empty section name and bare ="; break;
        case 5: cfg.push_back(c.files[0].relPath); cfg.push_back("=" + c.files[0].relPath); c.note = "[CFG] lines without a name"; break;
        case 6: info.clear(); c.note = "no [GAMEINFO] lines"; break;
        case 7: bodyExtra = "[CFG.1]\r\n[CFG.1]\r\nWidth=7\r\n[RESDEPENDENT.1]\r\n"; c.note = "repeated and empty sections"; break;
        case 8: cfg.push_back("CFG.1==" + c.files[0].relPath + "=x"); c.note = "[CFG] line with extra ="; break;
        default: bodyExtra = "[CFG.2] trailing\r\n[[CFG]]\r\n[ CFG.1 ]\r\nHeight=9\r\n"; c.note = "odd section headers"; break;
        }
        break;
    case CaseClass::RegistryLines:
        registry = {Pick({"@KEY@", "@KEY@,", "@KEY@,,", "@KEY@,,,", "@KEY@,Width", "@KEY@,Width,1",
                          "@KEY@,Width,1,REG_QWORD", "@KEY@,Width,abc,REG_DWORD", "@KEY@,Width,,REG_DWORD",
                          "@KEY@,Bin,zz,REG_BINARY", "@KEY@,Bin,0,REG_BINARY", "@KEY@,Bin,123,REG_BINARY",
                          "@KEY@,Bin,01 02 0G,REG_BINARY", "@KEY@\\,Width,1,REG_DWORD",
                          "@KEY@\\\\Sub,Width,1,REG_DWORD", "@KEY@\\*\\Sub,Width,1,REG_DWORD",
                          "@KEY@\\Sub\\*,Width,1,REG_DWORD", "@KEY@,\"Quoted\",\"x\",REG_SZ",
                          "@KEY@,Name=With=Equals,1,REG_SZ", "@KEY@,a,b,c,d,e,REG_SZ", "@KEY@ ,Width,1, REG_DWORD ",
                          "@KEY@,Width,1,reg_dword", "@KEY@,Width,#VELKORW,REG_SZ,extra",
                          "@KEY@,Long," + std::string(5000, 'v') + ",REG_SZ"}),
                    Pick({"@KEY@,Res,1,REG_SZ", "@KEY@,,default,REG_SZ", "@KEY@\\Deep\\Er,V,2,REG_DWORD"})};
        c.note = "registry lines " + registry[0] + " | " + registry[1];
        break;
    case CaseClass::BigNumbers: {
        const std::string big = Pick({"4294967296", "4294967297", "99999999999999999999", "-2147483649",
                                      "2147483648", "1e308", "-1", "0", "0.5", "1.5", "nan", "+7", "0x10", "  3"});
        switch (Below(3)) {
        case 0: sections.emplace_back("CFG.7", std::vector<std::string>{big + "=Over"});
                cfg.push_back("CFG.7=" + c.files[0].relPath);
                c.note = "line number " + big; break;
        case 1: registry = {"@KEY@,Width," + big + ",REG_DWORD", "@KEY@,Bin," + big + ",REG_BINARY"};
                c.note = "registry data " + big; break;
        default: bodyExtra = "[GAMERESOLUTIONS]\r\nMin=" + big + "x" + big + "\r\nMax=" + big + "\r\n[RESDEPENDENT.1]\r\n" +
                             big + "x" + big + "=" + big + "\r\n";
                 if (!sections.empty()) sections[0].second.push_back("Width=#RESDEPENDENT.1");
                 c.note = "resolutions " + big; break;
        }
        break;
    }
    case CaseClass::OddPaths: {
        const std::string name = c.files[0].relPath;
        const std::string bare = name.substr(name.rfind('\\') + 1);
        std::string alt;
        switch (Below(13)) {
        case 0: alt = sub + "..\\" + sub + bare; break;
        case 1: alt = ".\\" + name; break;
        case 2: alt = name; ReplaceAll(alt, "\\", "/"); break;
        case 3: alt = "\"" + name + "\""; break;
        case 4: alt = "@FOLDER@" + name; break;
        case 5: alt = "@FOLDER@\\" + name; break;
        case 6: alt = sub + "*." + bare.substr(bare.rfind('.') + 1); break;
        case 7: alt = sub + "?" + bare.substr(1); break;
        case 8: alt = "%PNT_NO_SUCH_VARIABLE%\\" + bare; break;
        case 9: alt = "NUL"; break;
        case 10: alt = "\\\\?\\@FOLDER@" + name; break;
        case 11: {
            // A file deep enough that its whole path passes MAX_PATH.
            std::string deep;
            for (int i = 0; i < 14; ++i) deep += "Sub" + std::string(16, static_cast<char>('a' + i)) + "\\";
            c.files[0].relPath = deep + bare;
            alt = c.files[0].relPath;
            break;
        }
        default: {
            const std::string odd = Pick({"caf\xE9 [1];x.cfg", "a,b.cfg", "#hash.cfg", "semi;colon.ini"});
            c.files.push_back({odd, "Width=1\r\n"});
            alt = odd;
            break;
        }
        }
        cfg[0] = "CFG.1=" + alt;
        c.note = "path " + alt.substr(0, 200);
        break;
    }
    case CaseClass::Utf16: {
        const bool be = Chance(25);
        bigEndian = be;
        bom = Chance(60);
        if (toRecipe) {
            damage = Damage::WholeUtf16;
            c.note = std::string("recipe in UTF-16") + (be ? "BE" : "LE") + (bom ? " with BOM" : " without BOM");
        } else {
            file.bytes = ToUtf16(file.bytes, be, bom);
            c.note = file.relPath + " in UTF-16" + (be ? "BE" : "LE") + (bom ? " with BOM" : " without BOM");
        }
        break;
    }
    case CaseClass::CrOnly:
        if (toRecipe || Chance(30)) damage = Damage::WholeCrOnly;
        if (!toRecipe) ReplaceAll(file.bytes, "\r\n", "\r");
        c.note = toRecipe ? "recipe CR-only" : "CR-only " + file.relPath;
        break;
    case CaseClass::MissingFiles:
        if (Chance(50)) {
            cfg.push_back("CFG.6=NoDir\\missing.cfg");
            sections.emplace_back("CFG.6", std::vector<std::string>{"Width=1"});
            c.note = "missing folder and file";
        } else {
            c.note = file.relPath + " missing";
            c.files.erase(c.files.begin() + (&file - &c.files[0]));
        }
        break;
    case CaseClass::PlantedBackups: {
        // The wildcard finds Build7\Options; the file writes anywhere else
        // below the wildcard's main key, or deletes a key there.
        c.keys = {"Build7\\Options", "Build7\\Other", "Run"};
        registry = {Pick({"@KEY@\\*\\Options,Res,#VELKORWx#VELKORH,REG_SZ", "@KEY@\\\\Options,Width,#VELKORW,REG_DWORD",
                          "@KEY@\\{0}\\Options,Keep,wide,REG_SZ"})};
        const std::string target =
            Pick({"@KEY@\\Run", "@KEY@", "@KEY@\\Build7", "@KEY@\\Build7\\Other", "@KEY@\\Build7\\Options2"});
        const std::string planted = Pick({"[" + target + "]\r\n\"Planted\"=\"x\"\r\n", "[-" + target + "]\r\n",
                                          "[@KEY@\\Build7\\Options]\r\n\"Keep\"=\"ok\"\r\n\r\n[" + target +
                                              "]\r\n\"Planted\"=\"x\"\r\n"});
        const std::string name =
            Pick({"Velkor_@GAME@_0.reg", "Velkor_@GAME@_1.reg", "VelkorPNTRegistryBackUpFile_0.reg"});
        const bool wide = Chance(50);
        c.files.push_back({name, std::string(wide ? "Windows Registry Editor Version 5.00" : "REGEDIT4") +
                                     "\r\n\r\n" + planted + "\r\n", wide});
        c.note = "registry line " + registry[0] + ", " + name + " writing " + target;
        break;
    }
    case CaseClass::NamedTwice: {
        // The same file under a second name, with mod lines of its own: a
        // second backup would be taken after the first rewrite.
        const std::string name = c.files[0].relPath;
        const std::string alias = Pick({name + ".", name + " .", name + ". .", ".\\" + name, "\\\\?\\@FOLDER@" + name});
        const std::string line = "CFG.5=" + alias;
        if (Chance(50)) cfg.insert(cfg.begin(), line);
        else cfg.push_back(line);
        std::vector<std::string> mods = chosen[0].mods;
        if (mods.empty()) mods = {"Width=#VELKORW"};
        sections.emplace_back("CFG.5", mods);
        c.note = "named twice: " + cfg.front() + " | " + cfg.back();
        break;
    }
    default:
        break;
    }

    const std::string head = "; malformed case\r\n[GAMEINFO]\r\n" + Join(info) +
                             (registry.empty() ? std::string() : "\r\n[REGISTRY]\r\n" + Join(registry));
    std::string body = "\r\n[CFG]\r\n" + Join(cfg);
    for (const auto& s : sections) body += "\r\n[" + s.first + "]\r\n" + Join(s.second);
    body += bodyExtra;
    c.registry = !registry.empty();

    switch (damage) {
    case Damage::TruncateBody: body.resize(Below(static_cast<std::uint32_t>(body.size()))); break;
    case Damage::ScrambleBody: scramble(body, false); break;
    case Damage::NulBody: scramble(body, true); break;
    default: break;
    }
    c.recipe = head + body;
    if (damage == Damage::WholeCrOnly) ReplaceAll(c.recipe, "\r\n", "\r");
    if (damage == Damage::WholeUtf16) c.recipe = ToUtf16(c.recipe, bigEndian, bom);
    return c;
}

std::uint32_t SeedFromEnvironment(std::uint32_t defaultSeed) {
    const char* text = std::getenv("PNT_MALFORMED_SEED");
    if (!text || !*text) return defaultSeed;
    char* end = nullptr;
    // Base 0 takes the base from the prefix: "0x10" is 16, and a leading zero means octal, so
    // "010" is 8.
    unsigned long value = std::strtoul(text, &end, 0);
    // The whole text must be a number: "12x" gives the default seed, not 12.
    return end && *end == '\0' ? static_cast<std::uint32_t>(value) : defaultSeed;
}

}  // namespace malformed
