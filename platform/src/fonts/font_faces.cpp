// The installed faces: the scan of the font folders, the face-name table and the choice of a
// face for a logical font.
#include "font_internal.h"
#include "kernel/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include FT_TRUETYPE_TABLES_H

namespace fnt {

// Finds the usable faces under the configured font folders and resolves a logical font to one of
// them. installed() scans when the folder setting differs from that of the last scan and hands out
// a copy of the list; match() works on such a copy, while file_bytes() supplies the file images
// from which faces are realised. g_scanMutex guards the face list and the file cache,
// library_mutex() the FreeType instance. A scan takes library_mutex() while it holds g_scanMutex,
// so code holding library_mutex() must not call installed(), match() or file_bytes().
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) std::fprintf(stderr, "fonts: FreeType does not start\n");
        return l;
    }();
    return lib;
}

// Never destroyed: fonts held by objects that outlive it at exit still close their faces under it.
std::mutex& library_mutex() { static std::mutex* m = new std::mutex; return *m; }

namespace {

std::mutex g_scanMutex;
std::string g_scanDirs = "\x01";   // never a real setting: the first call scans
std::vector<FaceInfo> g_faces;
// Keyed by path, size and time. The weak pointers let a file's bytes go once neither g_recent nor
// a realised face holds them.
std::map<std::string, std::weak_ptr<const std::vector<BYTE>>> g_files;
// The files read last stay loaded: fonts are made and dropped again and again for short texts.
std::vector<std::shared_ptr<const std::vector<BYTE>>> g_recent;
// The list is in order of reading, not of use: a hit in file_bytes() does not move its entry to
// the back.
constexpr size_t kRecentFiles = 8;

// Widens byte by byte without decoding, so a byte above 0x7F becomes the code unit of the same
// value. Null gives an empty string.
std::u16string ascii16(const char* s) {
    std::u16string r;
    for (; s && *s; ++s) r += char16_t(static_cast<unsigned char>(*s));
    return r;
}

bool has_char(FT_Face f, FT_ULong c) { return FT_Get_Char_Index(f, c) != 0; }

// Faces the engine can measure: outlines, a Unicode or symbol map, a sane em and the OS/2 table.
bool describe(FT_Face f, const std::string& path, LONG index, FaceInfo& fi, std::string& why) {
    // All the refusals come before the first write to fi, so a refused face leaves it untouched
    // and only sets the reason.
    if (!FT_IS_SFNT(f) || !FT_IS_SCALABLE(f)) { why = "not a scalable sfnt face"; return false; }
    if (f->units_per_EM < 16 || f->units_per_EM > 16384) { why = "units per em out of range"; return false; }
    if (!f->family_name || !*f->family_name) { why = "no family name"; return false; }
    FaceMetrics fm;
    if (!read_metrics(f, fm)) { why = "no OS/2 or hhea table"; return false; }
    bool unicode = false, symbol = false;
    for (int i = 0; i < f->num_charmaps; ++i) {
        const FT_CharMap cm = f->charmaps[i];
        if (cm->encoding == FT_ENCODING_UNICODE) unicode = true;
        if (cm->encoding == FT_ENCODING_MS_SYMBOL) symbol = true;
    }
    if (!unicode && !symbol) { why = "no Unicode or symbol character map"; return false; }
    // has_char() looks characters up in the selected map, so this must come before the Japanese
    // test below.
    if (unicode) FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    fi.fm = fm;
    fi.path = path;
    fi.index = index;
    fi.family = ascii16(f->family_name);
    fi.style = ascii16(f->style_name ? f->style_name : "Regular");
    // A zero weight in the OS/2 table counts as not given, and the style flag then decides between
    // bold and normal.
    fi.weight = fm.weight ? fm.weight : ((f->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
    fi.italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    fi.fixed = FT_IS_FIXED_WIDTH(f);
    FT_ULong len = 0;
    // With no buffer and a zero length the call only asks for the table's size; an error means
    // there is no glyf table.
    fi.cff = FT_Load_Sfnt_Table(f, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &len) != 0;
    fi.symbol = symbol && !unicode;
    // One hiragana letter and one common ideograph stand as a sample for the whole script.
    fi.japanese = unicode && has_char(f, 0x3042) && has_char(f, 0x4E2D);
    // PANOSE: proportion 9 is monospaced; serif styles 11 to 13 are the sans ones.
    if (fi.fixed || fm.panose[3] == 9) fi.family_bits = FF_MODERN;
    else if (fm.panose[0] == 2 && fm.panose[1] >= 2 && fm.panose[1] <= 10) fi.family_bits = FF_ROMAN;
    else if (fm.panose[0] == 3) fi.family_bits = FF_SCRIPT;
    else if (fm.panose[0] == 4 || fm.panose[0] == 5) fi.family_bits = FF_DECORATIVE;
    else fi.family_bits = FF_SWISS;
    return true;
}

}  // namespace

// Holds library_mutex() for the whole file, and that mutex is not recursive: the caller must not
// hold it.
void scan_file(const std::string& path, std::vector<FaceInfo>& out) {
    std::lock_guard<std::mutex> g(library_mutex());
    FT_Face f = nullptr;
    // Index -1 opens no particular face; it checks the format and gives the number of faces in the
    // file.
    if (FT_New_Face(library(), path.c_str(), -1, &f)) {
        std::fprintf(stderr, "fonts: %s: not a font file, skipped\n", path.c_str());
        return;
    }
    const LONG n = LONG(f->num_faces);
    FT_Done_Face(f);
    // At most the first 64 faces of a collection are looked at.
    for (LONG i = 0; i < n && i < 64; ++i) {
        if (FT_New_Face(library(), path.c_str(), i, &f)) {
            std::fprintf(stderr, "fonts: %s: face %d is damaged, skipped\n", path.c_str(), i);
            continue;
        }
        FaceInfo fi;
        std::string why;
        if (describe(f, path, i, fi, why)) out.push_back(std::move(fi));
        else std::fprintf(stderr, "fonts: %s: face %d skipped: %s\n", path.c_str(), i, why.c_str());
        FT_Done_Face(f);
    }
}

namespace {

std::vector<FaceInfo> scan(const std::string& dirs) {
    std::vector<std::string> files;
    size_t start = 0;
    // The comparison lets start reach the size after a trailing colon, which yields an empty part
    // that is skipped. For "/a:/b" the parts start at 0 and 3.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::error_code ec;
        if (!d.empty() && std::filesystem::is_directory(d, ec)) {
            // An error ends the walk of this folder only; the files found before it are kept.
            for (auto it = std::filesystem::recursive_directory_iterator(d, std::filesystem::directory_options::skip_permission_denied, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (!it->is_regular_file(ec)) continue;
                std::string ext = it->path().extension().string();
                for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
                if (ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc") files.push_back(it->path().string());
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The order also decides results: best_of() keeps the first of equal scores, and match() falls
    // back on the first face of all.
    std::sort(files.begin(), files.end());   // the same order on every machine
    std::vector<FaceInfo> out;
    for (const auto& f : files) scan_file(f, out);
    return out;
}

}  // namespace

std::vector<FaceInfo> installed() {
    const char* env = std::getenv("PLAT_FONT_DIRS");
    const std::string dirs = env && *env ? env : "/usr/share/fonts";
    std::lock_guard<std::mutex> g(g_scanMutex);
    // An empty result is remembered too. Fonts added under an unchanged setting are not seen until
    // the setting changes.
    if (dirs != g_scanDirs) {
        g_faces = scan(dirs);
        g_scanDirs = dirs;
    }
    return g_faces;
}

std::shared_ptr<const std::vector<BYTE>> file_bytes(const std::string& path) {
    std::lock_guard<std::mutex> g(g_scanMutex);
    // A file replaced under the same name is read again: its size or its time tells.
    std::error_code ec;
    // Errors are not tested here: a missing file still gets a key, and the open below then fails
    // and gives null.
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    const std::string key = path + "|" + std::to_string(size) + "|" + std::to_string(time);
    if (auto p = g_files[key].lock()) return p;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto v = std::make_shared<std::vector<BYTE>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return nullptr;
    g_files[key] = v;
    // Only entries whose bytes are gone are swept, so the map may stay above 64. The new entry
    // survives because v still holds it.
    if (g_files.size() > 64)
        for (auto it = g_files.begin(); it != g_files.end();) it = it->second.expired() ? g_files.erase(it) : std::next(it);
    // Dropping the oldest frees its bytes only if no realised face shares them.
    if (g_recent.size() == kRecentFiles) g_recent.erase(g_recent.begin());
    g_recent.push_back(v);
    return v;
}

// Faces that documents, the model and the substitution pairs name, with installed faces of like
// metrics and script.
const std::vector<Alias>& aliases() {
    // match() takes the first entry that fits, and an alias goes before an installed family of the
    // same name: "Arial" tries Liberation Sans first.
    static const std::vector<Alias> kTable = {
        {u"Arial", u"Liberation Sans"},
        {u"Helvetica", u"Liberation Sans"},
        {u"Times New Roman", u"Liberation Serif"},
        {u"Times", u"Liberation Serif"},
        {u"Courier New", u"Liberation Mono"},
        {u"Courier", u"Nimbus Mono PS"},
        {u"Symbol", u"Standard Symbols PS"},
        {u"Wingdings", u"D050000L"},
        {u"MS Sans Serif", u"Liberation Sans"},
        {u"MS Shell Dlg", u"Liberation Sans"},
        {u"MS Gothic", u"IPAGothic"},
        {u"MS PGothic", u"IPAPGothic"},
        {u"MS UI Gothic", u"IPAPGothic"},
        {u"MS Mincho", u"IPAMincho"},
        {u"MS PMincho", u"IPAPMincho"},
        {u"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF", u"IPAGothic"},                // MS Gothic, in Japanese
        {u"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", u"IPAPGothic"},         // MS PGothic
        {u"\xFF2D\xFF33 \x660E\x671D", u"IPAMincho"},                           // MS Mincho
        {u"\xFF2D\xFF33 \xFF30\x660E\x671D", u"IPAPMincho"},                    // MS PMincho
    };
    return kTable;
}

std::u16string face_name(const LOGFONTW& lf) {
    size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    return std::u16string(lf.lfFaceName, n);
}

bool same_name(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

namespace {

// The family's face nearest the weight and slant asked for: slant first, then weight.
const FaceInfo* best_of(const std::vector<FaceInfo>& faces, const std::u16string& family, LONG weight, bool italic) {
    // The result points into the caller's list and is valid only as long as that list.
    const FaceInfo* best = nullptr;
    long bestScore = 0;
    for (const auto& f : faces) {
        if (!same_name(f.family, family)) continue;
        // Asked for 700 italic, an italic 400 scores 300 and an upright 700 scores 10000, so the
        // italic wins.
        const long score = (f.italic == italic ? 0 : 10000) + std::labs(long(f.weight) - weight);
        // Strictly less, so the earlier face stands on a tie: for 500, faces of 400 and 600 both
        // score 100.
        if (!best || score < bestScore) { best = &f; bestScore = score; }
    }
    return best;
}

}  // namespace

bool match(const LOGFONTW& lf, Match& m) {
    // f points into this local copy, which is why the chosen face is copied into m before the
    // return.
    const std::vector<FaceInfo> faces = installed();
    if (faces.empty()) { SetLastError(ERROR_FILE_NOT_FOUND); return false; }
    std::u16string name = face_name(lf);
    m = Match{};
    // The "@" is taken off for the lookups and put back on the reported name at the end.
    if (!name.empty() && name[0] == u'@') { m.vertical = true; name.erase(0, 1); }
    const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
    const bool italic = lf.lfItalic != 0;

    std::u16string family;
    for (const auto& a : aliases())
        if (!name.empty() && same_name(name, a.name)) { family = a.family; m.name = a.name; break; }
    const FaceInfo* f = family.empty() ? nullptr : best_of(faces, family, weight, italic);
    if (!f && !name.empty()) {
        // Reached when no alias fits or the alias's family is not installed; the face's own
        // spelling then replaces the name.
        f = best_of(faces, name, weight, italic);
        if (f) m.name = f->family;
    }
    if (!f) {
        // Unknown or missing faces: by script, then pitch, then family.
        const BYTE fam = lf.lfPitchAndFamily & 0xF0;
        const bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || fam == FF_MODERN;
        std::vector<std::u16string> tries;
        // Shift-JIS is tested before pitch, so a fixed-pitch Japanese request still gets a
        // Japanese face.
        if (lf.lfCharSet == SHIFTJIS_CHARSET) tries = {fam == FF_ROMAN ? u"IPAMincho" : u"IPAGothic", u"IPAGothic"};
        else if (fixed) tries = {u"Liberation Mono", u"DejaVu Sans Mono"};
        else if (fam == FF_ROMAN) tries = {u"Liberation Serif", u"DejaVu Serif"};
        tries.push_back(u"Liberation Sans");
        tries.push_back(u"DejaVu Sans");
        for (const auto& t : tries)
            if ((f = best_of(faces, t, weight, italic))) break;
        // The list is not empty here, so from this point f is set.
        if (!f) f = &faces.front();
        m.name = f->family;
    }
    m.face = *f;
    // Asked for 700, a 400 face is thickened and a 600 face is not; a request for 500 is never
    // simulated.
    m.sim_bold = weight >= FW_SEMIBOLD && f->weight < FW_SEMIBOLD;
    m.sim_italic = italic && !f->italic;
    // A symbol face reports the symbol set whatever was asked. A text face that answers a symbol
    // or default request reports a set by its coverage; other requests are passed through.
    if (f->symbol) m.charset = SYMBOL_CHARSET;
    else if (lf.lfCharSet == DEFAULT_CHARSET || lf.lfCharSet == SYMBOL_CHARSET) m.charset = f->japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    else m.charset = lf.lfCharSet;
    if (m.vertical) m.name = u"@" + m.name;
    return true;
}

}  // namespace fnt
