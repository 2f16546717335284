// The option vocabulary, one table per feature, in the order of the listing it was generated from.
#include "dproc/model/devicemodel/static_option_vocabulary.h"

namespace {

// Codes run from 1 to 20 and match the number in the key. FindVocabValue tests the key before the
// value, so asking for 0 stops at the closing row and returns null instead of matching the 0
// stored there. The count of 20 in kVocabTables leaves that closing row out.
constexpr VocabRow kT0[] = {
    {"Server01", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server02", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server03", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server04", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server05", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server06", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server07", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server08", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server09", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server10", 10, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server11", 11, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server12", 12, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server13", 13, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server14", 14, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server15", 15, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server16", 16, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server17", 17, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server18", 18, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server19", 19, 0, {nullptr, nullptr, nullptr}, 0},
    {"Server20", 20, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The value packs hours in the high word and minutes in the low word, both signed: +0530 is 5 *
// 65536 + 30 = 327710. West of zero the hour is negative and the minutes are still added, so -1130
// is -11 * 65536 + 30 = -720866. An hour of 0 cannot carry a sign, so -0030 puts -30 in the low
// word as 16 bits, 65536 - 30 = 65506. The value -1 is the "none" row, and +0000 is a real zone
// with value 0. No section names this table.
constexpr VocabRow kT1[] = {
    {"InterimDATCTZNone", -1, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-1200", -786432, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-1130", -720866, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-1100", -720896, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-1030", -655330, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-1000", -655360, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0930", -589794, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0900", -589824, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0830", -524258, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0800", -524288, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0730", -458722, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0700", -458752, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0630", -393186, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0600", -393216, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0530", -327650, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0500", -327680, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0430", -262114, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0400", -262144, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0330", -196578, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0300", -196608, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0230", -131042, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0200", -131072, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0130", -65506, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0100", -65536, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ-0030", 65506, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0000", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0030", 30, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0100", 65536, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0130", 65566, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0200", 131072, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0230", 131102, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0300", 196608, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0330", 196638, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0400", 262144, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0430", 262174, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0500", 327680, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0530", 327710, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0600", 393216, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0630", 393246, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0700", 458752, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0730", 458782, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0800", 524288, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0830", 524318, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0900", 589824, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+0930", 589854, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+1000", 655360, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+1030", 655390, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+1100", 720896, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+1130", 720926, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+1200", 786432, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+1230", 786462, 0, {nullptr, nullptr, nullptr}, 0},
    {"InterimDATCTZ+1300", 851968, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The one real row has value 0, the same number as the closing row. The null key is what ends the
// walk, so a lookup of 0 does find InterimSSCNone.
constexpr VocabRow kT2[] = {
    {"InterimSSCNone", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The first five rows carry an image id in extra, counting up from 64866 with the code: 9up is
// code 4 and 64866 + 3 = 64869. The 2x2, 3x3 and 4x4 rows have no image id, and their codes start
// at 7, so 6 finds no row.
constexpr VocabRow kT3[] = {
    {"2up", 1, 64866, {nullptr, nullptr, nullptr}, 0},
    {"4up", 2, 64867, {nullptr, nullptr, nullptr}, 0},
    {"6up", 3, 64868, {nullptr, nullptr, nullptr}, 0},
    {"9up", 4, 64869, {nullptr, nullptr, nullptr}, 0},
    {"16up", 5, 64870, {nullptr, nullptr, nullptr}, 0},
    {"2x2", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"3x3", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"4x4", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Row for row the same as kT3, but no section names it, so FindVocabTable("Nup") returns kT3. A
// change to the codes or image ids there has to be repeated here to keep the two alike.
constexpr VocabRow kT4[] = {
    {"2up", 1, 64866, {nullptr, nullptr, nullptr}, 0},
    {"4up", 2, 64867, {nullptr, nullptr, nullptr}, 0},
    {"6up", 3, 64868, {nullptr, nullptr, nullptr}, 0},
    {"9up", 4, 64869, {nullptr, nullptr, nullptr}, 0},
    {"16up", 5, 64870, {nullptr, nullptr, nullptr}, 0},
    {"2x2", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"3x3", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"4x4", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Holds the first five rows of kT3 with the same codes and image ids and leaves out the 2x2, 3x3
// and 4x4 rows, so values 7 to 9 return null here. It has no section name.
constexpr VocabRow kT5[] = {
    {"2up", 1, 64866, {nullptr, nullptr, nullptr}, 0},
    {"4up", 2, 64867, {nullptr, nullptr, nullptr}, 0},
    {"6up", 3, 64868, {nullptr, nullptr, nullptr}, 0},
    {"9up", 4, 64869, {nullptr, nullptr, nullptr}, 0},
    {"16up", 5, 64870, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// A second copy of the five-row list in kT5, also without a section name. The two are separate
// entries of kVocabTables, so an index into that array tells them apart although their rows are
// equal.
constexpr VocabRow kT6[] = {
    {"2up", 1, 64866, {nullptr, nullptr, nullptr}, 0},
    {"4up", 2, 64867, {nullptr, nullptr, nullptr}, 0},
    {"6up", 3, 64868, {nullptr, nullptr, nullptr}, 0},
    {"9up", 4, 64869, {nullptr, nullptr, nullptr}, 0},
    {"16up", 5, 64870, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The full set of binding edges, from which kT8, kT9 and kT10 take their rows with unchanged
// codes. The rows are not sorted by code: 14 to 17 come before 12 and 13, and 8 to 11 have no row.
// No section names it, so a section lookup gives one of the subsets instead.
constexpr VocabRow kT7[] = {
    {"LongEdgeLeft", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"LongEdgeRight", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"LongEdgeTop", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"LongEdgeBottom", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeLeft", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeRight", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeTop", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeBottom", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"AutoBinding", 14, 0, {nullptr, nullptr, nullptr}, 0},
    {"LeftBinding", 15, 0, {nullptr, nullptr, nullptr}, 0},
    {"RightBinding", 16, 0, {nullptr, nullptr, nullptr}, 0},
    {"TopBinding", 17, 0, {nullptr, nullptr, nullptr}, 0},
    {"LongEdge", 12, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdge", 13, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The four edges of kT7 with codes 0, 1, 6 and 7, named by the portrait section. Codes keep their
// kT7 numbers, so a landscape code such as 2 returns null here.
constexpr VocabRow kT8[] = {
    {"LongEdgeLeft", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"LongEdgeRight", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeTop", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeBottom", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The other half of the first eight kT7 codes, 2 to 5, for the landscape section. No code is
// shared with kT8, so a stored edge resolves in one of the two tables and not in the other.
constexpr VocabRow kT9[] = {
    {"LongEdgeTop", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"LongEdgeBottom", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeLeft", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"ShortEdgeRight", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 14 to 17 of kT7, clear of the 0 to 7 that kT8 and kT9 use. One stored number can therefore
// hold an edge from any of the three without two meanings.
constexpr VocabRow kT10[] = {
    {"AutoBinding", 14, 0, {nullptr, nullptr, nullptr}, 0},
    {"LeftBinding", 15, 0, {nullptr, nullptr, nullptr}, 0},
    {"RightBinding", 16, 0, {nullptr, nullptr, nullptr}, 0},
    {"TopBinding", 17, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Holds every page order. kT12, kT13 and kT14 split these rows into codes 0 to 1, 2 to 3 and 4 to
// 7 without renumbering, so a code keeps its meaning across the four tables. The NupStyle section
// leads to this full list. "Colum" is how the keys are spelled, and the lookup needs that
// spelling.
constexpr VocabRow kT11[] = {
    {"LeftToRight", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"RightToLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"TopToBottom", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"BottomToTop", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"UpperLeft_Rows", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"UpperLeft_Colum", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"UpperRight_Rows", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"UpperRight_Colum", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The two horizontal orders of kT11. Their codes, 0 and 1, are the same as there; a vertical order
// such as 2 returns null from this table.
constexpr VocabRow kT12[] = {
    {"LeftToRight", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"RightToLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The two vertical orders of kT11. The codes begin at 2 and not at 0, because they are kT11 codes
// and not positions in this list.
constexpr VocabRow kT13[] = {
    {"TopToBottom", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"BottomToTop", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The four corner-start orders of kT11, codes 4 to 7. In each pair the row-wise order has the even
// code and the column-wise order the odd one after it.
constexpr VocabRow kT14[] = {
    {"UpperLeft_Rows", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"UpperLeft_Colum", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"UpperRight_Rows", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"UpperRight_Colum", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Starts at 1, so 0 matches no row and FindVocabValue returns null for it. A caller has to cope
// with that null before reading a key.
constexpr VocabRow kT15[] = {
    {"BorderLine_Frame", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"BorderLine_Line", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Left and right take codes 1 and 2, and kT17 goes on with 3 and 4 for top and bottom. The two
// tables share one number range, so they must not be renumbered apart from each other.
constexpr VocabRow kT16[] = {
    {"BookletLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"BookletRight", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Continues the numbering of kT16: BookletTop is 3, not 1. Looking up 1 or 2 here returns null,
// since those codes belong to the portrait list.
constexpr VocabRow kT17[] = {
    {"BookletTop", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"BookletBottom", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Zero is a real choice here, the single page set, so it cannot double as a sign that nothing was
// stored.
constexpr VocabRow kT18[] = {
    {"ImageShiftPOD_PageSetSingle", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"ImageShiftPOD_PageSetAll", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The digit in a Cover_Print key is one less than its code: Cover_Print_1 is 2 and Cover_Print_3
// is 4, because Cover_Blank takes 1. Take the code from the row and not from the key's digit.
constexpr VocabRow kT19[] = {
    {"Cover_Blank", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Cover_Print_1", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Cover_Print_2", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"Cover_Print_3", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 1 to 3 for the FrontCover section. kT21 holds the _PJL keys of the front cover with codes
// 4 to 6, so the two lists can be told apart by number alone.
constexpr VocabRow kT20[] = {
    {"Blank_FCover", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Print_S_FCover", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Print_D_FCover", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Named by the section FCover, not FrontCover, and numbered from 4 to follow on from kT20. The
// third key spells "Fcover" with a small c; FindVocabKey ignores letter case, a strcmp would not.
constexpr VocabRow kT21[] = {
    {"Blank_FCover_PJL", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Print_FCover_PJL", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"PrintGlossy_Fcover_PJL", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Mirrors kT20 for the back cover with equal codes. A 2 means Print_S_FCover there and
// Print_S_BCover here, so the table has to be known before the number can be read.
constexpr VocabRow kT22[] = {
    {"Blank_BCover", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Print_S_BCover", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Print_D_BCover", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Mirrors kT21 for the back cover under the section BCover. Blank is 4 here and 1 in kT22, so the
// blank row of one table is not interchangeable with that of the other.
constexpr VocabRow kT23[] = {
    {"Blank_BCover_PJL", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Print_BCover_PJL", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"PrintGlossy_Bcover_PJL", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes start at 1 and none of the rows stands for "no separator", so a stored 0 finds nothing
// here.
constexpr VocabRow kT24[] = {
    {"HeaderEachJob", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"HeaderEachCopy", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"TrailerEachCopy", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The numbers in these keys are not zero-padded, unlike Server01 in kT0. The whole key is
// compared, so PerPageList1 matches and PerPageList01 does not, and PerPageList1 is not taken for
// PerPageList10.
constexpr VocabRow kT25[] = {
    {"PerPageList1", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList2", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList3", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList4", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList5", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList6", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList7", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList8", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList9", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {"PerPageList10", 10, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Holds just the "not set" row with value 0. Any other value returns null, so a caller cannot
// resolve a chosen profile through this table.
constexpr VocabRow kT26[] = {
    {"FCover_PaperProfileNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Same shape as kT26 with a key of its own for the back cover. The four cover profile tables, kT26
// to kT29, all use value 0, so the key tells the covers apart and the value does not.
constexpr VocabRow kT27[] = {
    {"BCover_PaperProfileNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Looking up 0 in this table gives the PIFCover key. Asking kT26 for the same 0 gives the FCover
// key, which is why a value must be resolved against the table of its own section.
constexpr VocabRow kT28[] = {
    {"PIFCover_PaperProfileNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Last of the four one-row cover profile tables. Its section, PIBCover_PaperProfile, differs by
// one letter from that of kT28, and so does its key.
constexpr VocabRow kT29[] = {
    {"PIBCover_PaperProfileNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Here 0 means no tab paper, which moves TAB1 to 1 and TAB2 to 2. kT37 numbers the same pair 0 and
// 1, so a code copied from one table to the other needs a shift of one.
constexpr VocabRow kT30[] = {
    {"PPSTabNotUse", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PPSTabUse_TAB1", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"PPSTabUse_TAB2", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// A single "not set" row, value 0. Names that an entry may have are not listed, so lookups other
// than 0 or EntryNameNoSet return null.
constexpr VocabRow kT31[] = {
    {"EntryNameNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The section that names this table is spelled PerPageListPaperProFile with a capital F.
// FindVocabTable ignores letter case, so PerPageListPaperProfile finds it too.
constexpr VocabRow kT32[] = {
    {"PPSPaperProfileNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// A plain 0 and 1 switch, off being 0. Other switches in this file count from 1, such as kT75, so
// the table must be asked and the number not assumed.
constexpr VocabRow kT33[] = {
    {"PPSStapling_OFF", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PPSStapling_ON", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Adds "same as body" to an off and on pair by using 255, outside the 0 and 1 that kT33 uses for
// its own switch. It is listed first although its code is the largest, so row position and code do
// not go together.
constexpr VocabRow kT34[] = {
    {"PPSHolePunchSameAsBody", 255, 0, {nullptr, nullptr, nullptr}, 0},
    {"PPSHolePunch_OFF", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PPSHolePunch_ON", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The section is PerPageTabPosition and the one row is TabContinue, value 0. A numbered tab
// position finds no row here; kT38 is the table with numbers 1 to 15.
constexpr VocabRow kT35[] = {
    {"TabContinue", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The section and the key are the same text, PPSFeedDirectionNoSet. FindVocabTable and
// FindVocabKey therefore both accept it, one returning the table and the other its only real row.
constexpr VocabRow kT36[] = {
    {"PPSFeedDirectionNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// TAB1 is 0 and TAB2 is 1 because this list has no "not used" row. In kT30 the same two are 1 and
// 2.
constexpr VocabRow kT37[] = {
    {"TabIndexTypeTAB1", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabIndexTypeTAB2", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 1 to 15 equal the number in the key, and both ends are fixed by the rows: 0 and 16 return
// null.
constexpr VocabRow kT38[] = {
    {"TabNumber1", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber2", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber3", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber4", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber5", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber6", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber7", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber8", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber9", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber10", 10, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber11", 11, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber12", 12, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber13", 13, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber14", 14, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabNumber15", 15, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The third key is written Tabvertical with a small v. The lookups in this module ignore letter
// case, so TabVertical finds it as well, but a caller that uses strcmp must copy the spelling.
constexpr VocabRow kT39[] = {
    {"TabNormal", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabFlipped", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Tabvertical", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Listed centre, top, bottom while the codes run top 0, centre 1, bottom 2. The first row is
// therefore not the row with value 0, which matters to code that takes rows[0] as a starting
// choice.
constexpr VocabRow kT40[] = {
    {"TabCenterV", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTop", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabBottom", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The horizontal match of kT40: left 0, centre 1, right 2, but in another row order. The centre
// keys end in V there and in H here, which keeps the two apart when only the key is at hand.
constexpr VocabRow kT41[] = {
    {"TabCenterH", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabRight", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabLeft", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The codes also work as two bits: bold is 1, italic is 2, and bold italic is 1 + 2 = 3. That does
// not hold for kT62, so the test must not be carried over to it.
constexpr VocabRow kT42[] = {
    {"TabTextRegular", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextBold", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextItalic", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextBoldItalic", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Colours are stored as Windows COLORREF numbers with red in the low byte, then green, then blue.
// TabTextRed is 255, TabTextBlue is 255 * 65536 = 16711680, and TabTextOlive is 128 * 256 + 128 =
// 32896. Black is 0, a real row, so 0 does not mean "no colour". TabTextGreen is the half-strength
// 32768; full green, 65280, is TabTextLime. The spelling TabTextMarron is part of the key.
constexpr VocabRow kT43[] = {
    {"TabTextBlack", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextSilver", 12632256, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextGray", 8421504, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextMarron", 128, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextRed", 255, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextPurple", 8388736, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextMagenta", 16711935, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextGreen", 32768, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextLime", 65280, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextOlive", 32896, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextYellow", 65535, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextNavy", 8388608, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextBlue", 16711680, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextTeal", 8421376, 0, {nullptr, nullptr, nullptr}, 0},
    {"TabTextCyan", 16776960, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// FirstPage is 3 and FirstPageOnly is 0, two separate choices with similar names. Code 1 has no
// row, and the row with 0 stands last, so neither position nor a default of the first row leads to
// it.
constexpr VocabRow kT44[] = {
    {"Ovl_AllPage", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_FirstPage", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_EvenPage", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_OddPage", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_FirstPageOnly", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Back is 0 and front is 1. The copy-protect placement in kT108 numbers them the other way round,
// and kT49 uses 1 and 2, so placement codes cannot be passed between these features.
constexpr VocabRow kT45[] = {
    {"Ovl_Back", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_Front", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The rows are not in code order: Ovl_Host_CreateShare has code 4 but stands second, ahead of
// Ovl_Host_Create with 1. Code that indexes the rows by the stored number would pick the wrong
// choice; FindVocabValue walks and compares.
constexpr VocabRow kT46[] = {
    {"Ovl_Nosetting", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_Host_CreateShare", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_Host_Create", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_Host_Print", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Ovl_Device_Print", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 1 to 100 equal the number in the key. Numbers below 10 are padded to two digits and 100
// has three, so a key built with a two-digit minimum width matches each row: 7 gives
// DevOvlDevSetting07 and 100 gives DevOvlDevSetting100.
constexpr VocabRow kT47[] = {
    {"DevOvlDevSetting01", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting02", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting03", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting04", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting05", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting06", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting07", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting08", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting09", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting10", 10, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting11", 11, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting12", 12, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting13", 13, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting14", 14, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting15", 15, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting16", 16, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting17", 17, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting18", 18, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting19", 19, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting20", 20, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting21", 21, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting22", 22, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting23", 23, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting24", 24, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting25", 25, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting26", 26, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting27", 27, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting28", 28, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting29", 29, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting30", 30, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting31", 31, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting32", 32, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting33", 33, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting34", 34, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting35", 35, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting36", 36, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting37", 37, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting38", 38, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting39", 39, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting40", 40, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting41", 41, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting42", 42, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting43", 43, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting44", 44, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting45", 45, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting46", 46, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting47", 47, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting48", 48, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting49", 49, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting50", 50, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting51", 51, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting52", 52, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting53", 53, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting54", 54, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting55", 55, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting56", 56, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting57", 57, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting58", 58, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting59", 59, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting60", 60, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting61", 61, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting62", 62, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting63", 63, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting64", 64, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting65", 65, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting66", 66, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting67", 67, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting68", 68, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting69", 69, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting70", 70, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting71", 71, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting72", 72, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting73", 73, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting74", 74, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting75", 75, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting76", 76, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting77", 77, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting78", 78, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting79", 79, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting80", 80, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting81", 81, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting82", 82, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting83", 83, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting84", 84, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting85", 85, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting86", 86, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting87", 87, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting88", 88, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting89", 89, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting90", 90, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting91", 91, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting92", 92, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting93", 93, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting94", 94, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting95", 95, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting96", 96, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting97", 97, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting98", 98, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting99", 99, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting100", 100, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Code 0 leaves the colour to the device setting and 1 is full colour, so the single colours start
// at 2. The same colours start at 1 in kT56: red is 3 here and 2 there.
constexpr VocabRow kT48[] = {
    {"DevOvlSurfaceDevSetting", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceFull", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceBlack", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceRed", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceGreen", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceBlue", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceYellow", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceMagenta", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceCyan", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The key DevOvlSurfacePlacement has code 0, which pushes back and front to 1 and 2. In kT45 the
// same two are 0 and 1.
constexpr VocabRow kT49[] = {
    {"DevOvlSurfacePlacement", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceBack", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlSurfaceFront", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The same hundred keys and codes as kT47, so a key or a number resolves alike in both. A row
// changed in one list has to be changed in the other for that to stay true.
constexpr VocabRow kT50[] = {
    {"DevOvlDevSetting01", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting02", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting03", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting04", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting05", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting06", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting07", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting08", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting09", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting10", 10, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting11", 11, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting12", 12, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting13", 13, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting14", 14, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting15", 15, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting16", 16, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting17", 17, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting18", 18, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting19", 19, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting20", 20, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting21", 21, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting22", 22, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting23", 23, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting24", 24, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting25", 25, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting26", 26, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting27", 27, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting28", 28, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting29", 29, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting30", 30, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting31", 31, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting32", 32, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting33", 33, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting34", 34, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting35", 35, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting36", 36, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting37", 37, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting38", 38, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting39", 39, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting40", 40, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting41", 41, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting42", 42, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting43", 43, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting44", 44, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting45", 45, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting46", 46, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting47", 47, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting48", 48, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting49", 49, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting50", 50, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting51", 51, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting52", 52, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting53", 53, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting54", 54, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting55", 55, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting56", 56, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting57", 57, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting58", 58, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting59", 59, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting60", 60, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting61", 61, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting62", 62, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting63", 63, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting64", 64, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting65", 65, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting66", 66, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting67", 67, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting68", 68, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting69", 69, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting70", 70, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting71", 71, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting72", 72, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting73", 73, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting74", 74, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting75", 75, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting76", 76, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting77", 77, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting78", 78, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting79", 79, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting80", 80, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting81", 81, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting82", 82, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting83", 83, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting84", 84, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting85", 85, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting86", 86, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting87", 87, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting88", 88, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting89", 89, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting90", 90, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting91", 91, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting92", 92, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting93", 93, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting94", 94, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting95", 95, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting96", 96, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting97", 97, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting98", 98, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting99", 99, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlDevSetting100", 100, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Numbered like kT48, with Back in place of Surface in each key. A colour code means the same in
// both tables, but a key from one returns null in the other.
constexpr VocabRow kT51[] = {
    {"DevOvlBackDevSetting", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackFull", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackBlack", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackRed", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackGreen", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackBlue", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackYellow", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackMagenta", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackCyan", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The keys pair a fixed DevOvlBack prefix with the placement, so DevOvlBackBack is the back
// placement with code 1 and DevOvlBackFront is the front one with code 2. The codes are those of
// kT49.
constexpr VocabRow kT52[] = {
    {"DevOvlBackPlacement", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackBack", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlBackFront", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// All pages is 0 and the first page 1. The host overlay list in kT44 gives these choices the codes
// 2 and 3, so a page choice has to be converted through keys and not copied as a number.
constexpr VocabRow kT53[] = {
    {"DevOvlAllPage", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DevOvlFirstPage", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 1 to 20 match the two-digit number in the key. There is no row for 0, so an unset
// selection returns null and has to be handled apart.
constexpr VocabRow kT54[] = {
    {"HFE_DevSetting01", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting02", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting03", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting04", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting05", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting06", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting07", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting08", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting09", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting10", 10, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting11", 11, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting12", 12, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting13", 13, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting14", 14, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting15", 15, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting16", 16, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting17", 17, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting18", 18, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting19", 19, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_DevSetting20", 20, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The second key begins its choice with the digit form "1stPageOnly", as kT66 and kT69 do, while
// kT53 spells out FirstPage. Keys of these features cannot be made from each other by changing the
// prefix alone.
constexpr VocabRow kT55[] = {
    {"HFE_AllPages", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_1stPageOnly", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The seven colours count from black 1 to cyan 7. kT77 and kT82 use the same numbers, and the
// copy-protect colours in kT99 are the rows 1, 6 and 7 of the same count.
constexpr VocabRow kT56[] = {
    {"HFE_Black", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_Red", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_Green", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_Blue", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_Yellow", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_Magenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_Cyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Left, centre and right are 1, 2 and 3. kT58 gives the footer the same codes, so a stored 2 says
// centre and the table says whether it is the header or the footer.
constexpr VocabRow kT57[] = {
    {"HFE_HeaderLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_HeaderCenter", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_HeaderRight", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The footer counterpart of kT57. Since codes are equal and keys differ, a position can be carried
// from header to footer by its value but not by its key.
constexpr VocabRow kT58[] = {
    {"HFE_FooterLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_FooterCenter", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"HFE_FooterRight", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The codes combine like bits: corner is 1, centre is 2, and both together are 1 + 2 = 3. Zero has
// no row.
constexpr VocabRow kT59[] = {
    {"CM_Position_Corner", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_Position_Center", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_Position_CornerCenter", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// No section names this list, so FindVocabTable cannot return it. The digit in each key is its
// code, 1 to 3.
constexpr VocabRow kT60[] = {
    {"CM_CornerType_1", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_CornerType_2", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_CornerType_3", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Auto is 1 here and not 0, so an empty field does not resolve to the automatic choice but to
// null. This table too has no section name.
constexpr VocabRow kT61[] = {
    {"CM_WithImposition_Auto", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_WithImposition_Page", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_WithImposition_Sheet", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// A plain count from 1 to 4 and not a set of bits: WM_Style_I is 2 and WM_Style_B is 3, while
// WM_Style_BI is 4. Joining two codes with an OR gives 3, which is another row.
constexpr VocabRow kT62[] = {
    {"WM_Style_R", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Style_I", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Style_B", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Style_BI", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Uses the same red-in-low-byte colour numbers as kT43, yet the names differ: WM_Green is full
// green, 65280, which that table calls TabTextLime. WM_ColorSetting is -1, outside the range of
// 24-bit colours, so it must be tested before the value is used as a colour. WM_Black is 0 and is
// a real choice.
constexpr VocabRow kT63[] = {
    {"WM_Red", 255, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Yellow", 65535, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Blue", 16711680, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Green", 65280, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Magenta", 16711935, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Cyan", 16776960, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Black", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_ColorSetting", -1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// "No box" is code 1, not 0. Testing the stored value for zero would not detect it, and looking up
// 0 returns null.
constexpr VocabRow kT64[] = {
    {"WM_NoBox", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Circle", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"WM_Square", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Stamp is 0 and WM is 1. kT68 repeats these codes under NME_ keys; the keys here carry no feature
// prefix, so they mean something only together with the HF_Type section.
constexpr VocabRow kT65[] = {
    {"Type_Stamp", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Type_WM", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// All pages is 0 and the first page 1, as in kT69 and kT90. The date and time list kT76 counts the
// same choice from 1, so 1 is "first page" here and "all pages" there.
constexpr VocabRow kT66[] = {
    {"NumAllPages", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"1stPageOnly", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Red is 1 and blue 2 in this short list, with green absent. kT91 keeps these three codes and puts
// green at 3 behind them, so a value stored from here still reads the same there.
constexpr VocabRow kT67[] = {
    {"NumberingColor_Black", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"NumberingColor_Red", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"NumberingColor_Blue", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The codes of kT65 under keys of its own. A key lookup must use the NME_ form here, because
// Type_Stamp alone returns null.
constexpr VocabRow kT68[] = {
    {"NME_Type_Stamp", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME_Type_WM", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The keys carry an extra PTP_ part that the section name, NME_PagetoPrint, does not show. A key
// made from the section name would not match.
constexpr VocabRow kT69[] = {
    {"NME_PTP_AllPages", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME_PTP_1stPageOnly", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Same three codes as kT67: black 0, red 1, blue 2. Value 0 is a colour, so it cannot be read as
// "numbering off".
constexpr VocabRow kT70[] = {
    {"NME_Color_Black", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME_Color_Red", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME_Color_Blue", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The second choice limits the date to the front cover, unlike kT66, where code 1 is the first
// page. The numbers agree but the choices do not.
constexpr VocabRow kT71[] = {
    {"DateAllPages", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateFCoverOnly", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Each step leaves out more: 0 prints on all pages, 1 skips the front cover, 2 skips front and
// back covers. kT81 counts in the same way with page keys in place of cover keys.
constexpr VocabRow kT72[] = {
    {"PageAllPages", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PageNotFCover", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"PageNotFBCover", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The rows are listed out of code order, 0, 3, 1, 4, 2, while kT97 lists the same formats by
// rising code. The codes agree between the two tables, so a stored format can move between them by
// value; its row position cannot.
constexpr VocabRow kT73[] = {
    {"DateFormat_YYMMDD", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateFormat_DDMYYYY", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateFormat_MDDYYYY", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateFormat_DDMMYY", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateFormat_MMDDYY", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Has no "no time" row: 0 returns null here, whereas kT98 has TimeNone for it. Codes 1 and 2 mean
// the same formats in both.
constexpr VocabRow kT74[] = {
    {"TimeFormat_HMMI", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"TimeFormat_HHMM", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// This switch is off at 1 and on at 2. A test for non-zero would take both as on, so compare with
// the row's value. No section names the table, so it cannot be reached through FindVocabTable.
constexpr VocabRow kT75[] = {
    {"DPE_DateTimeOFF", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeON", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Counts from 1, in step with the on and off codes of kT75 and not with the 0 and 1 of kT66. A
// stored 0 has no row.
constexpr VocabRow kT76[] = {
    {"DPE_DateTimeAllPages", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTime1stPageOnly", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The same colour numbers as kT56 and kT82, black 1 to cyan 7. kT91 starts at 0 and swaps green
// and blue, so date colours cannot be copied into numbering colours by value.
constexpr VocabRow kT77[] = {
    {"DPE_DateTimeBlack", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeRed", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeGreen", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeBlue", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeYellow", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeMagenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeCyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes go across the page and then down, three to a line: code = line * 3 + column + 1 with both
// counted from 0. The bottom left corner is 2 * 3 + 0 + 1 = 7 and the centre 1 * 3 + 1 + 1 = 5.
// kT83 and kT92 use the same grid.
constexpr VocabRow kT78[] = {
    {"DPE_DateTimeTopLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeTop", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeTopRight", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeLeft", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeCenter", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeRight", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeBottomLeft", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeBottom", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_DateTimeBottomRight", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Like kT75, off is 1 and on is 2, and no section names it. Value 0 matches neither row, so it is
// neither on nor off to a lookup.
constexpr VocabRow kT79[] = {
    {"DPE_PageNumberOFF", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumberON", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Two cover choices counted from 1, without a section name. The keys differ by a single F, and the
// lookup compares the whole key, so the one is not taken for the other.
constexpr VocabRow kT80[] = {
    {"DPE_PageNumPrintFBCover", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumPrintBCover", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Zero means that nothing is skipped, 1 skips the first page, and 2 skips the first and the last.
// Code 2 is not "the last page alone", and no row offers that.
constexpr VocabRow kT81[] = {
    {"DPE_PageNumSkipNoPages", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumSkip1st", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumSkip1stLast", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Colour codes equal those of kT77, so date and page number can share a colour by value. The keys
// differ and have to be looked up in their own tables.
constexpr VocabRow kT82[] = {
    {"DPE_PageNumBlack", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumRed", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumGreen", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumBlue", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumYellow", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumMagenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumCyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The nine places use the grid of kT78, so top right is 0 * 3 + 2 + 1 = 3. There is no 0 row,
// which leaves an unset place without a key.
constexpr VocabRow kT83[] = {
    {"DPE_PageNumTopLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumTop", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumTopRight", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumLeft", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumCenter", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumRight", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumBottomLeft", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumBottom", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PageNumBottomRight", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The five-row form of the page number formats. It has no section name, so the section
// DPE_PN_PageNumFormat leads to kT85, which ends before DPE_PN_PageNum_n-n with code 4.
constexpr VocabRow kT84[] = {
    {"DPE_PN_PageNum_Pn", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_PageNum_n_n", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_PageNum_n", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_PageNum_-n-", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_PageNum_n-n", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The first four rows of kT84 with equal codes 0 to 3. A stored 4 returns null in this table. The
// hyphens and underscores in the keys are significant, since DPE_PN_PageNum_n_n is a row here and
// DPE_PN_PageNum_n-n is not.
constexpr VocabRow kT85[] = {
    {"DPE_PN_PageNum_Pn", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_PageNum_n_n", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_PageNum_n", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_PageNum_-n-", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Gothic is 1 and Ming is 2, the same codes as kT88 uses for page numbers. The keys here have no
// DPE_ prefix although the other date and time keys do.
constexpr VocabRow kT86[] = {
    {"DateTimeFont_Gothic", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateTimeFont_Ming", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The code is a position and not a size: 12pt is code 3. Between 8pt and 14pt each step adds two
// points, so size = 6 + 2 * code, as in 6 + 2 * 3 = 12.
constexpr VocabRow kT87[] = {
    {"DateTimeFontSize_8pt", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateTimeFontSize_10pt", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateTimeFontSize_12pt", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateTimeFontSize_14pt", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Page number fonts with the codes of kT86. The keys have the form DPE_PN_Font_, close to the
// DPE_PN_FontSize_ keys of kT89, but whole-key matching keeps them apart.
constexpr VocabRow kT88[] = {
    {"DPE_PN_Font_Gothic", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_Font_Ming", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Sizes are coded as in kT87, 1 for 8pt up to 4 for 14pt. kT94 begins with the same four and goes
// on to two larger sizes.
constexpr VocabRow kT89[] = {
    {"DPE_PN_FontSize_8pt", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_FontSize_10pt", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_FontSize_12pt", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_PN_FontSize_14pt", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Back to a count from 0, as in kT66, while the date and time table kT76 counts from 1. The DPE_
// prefix alone does not say where a table's codes begin.
constexpr VocabRow kT90[] = {
    {"DPE_Numbering_AllPages", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_Numbering_1stPageOnly", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Blue is 2 and green is 3, the reverse of their order in the rows. This keeps black 0, red 1 and
// blue 2 equal to kT67 and kT70, and the colours those tables lack take 3 to 6. Sorting the codes
// to match the rows would change what stored values mean.
constexpr VocabRow kT91[] = {
    {"DPE_NumberingBlack", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingRed", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingGreen", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingBlue", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingYellow", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingMagenta", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingCyan", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The same nine-place grid as kT78 and kT83: the right place on the middle line is 1 * 3 + 2 + 1 =
// 6. Places count from 1 although the colours of this feature in kT91 count from 0.
constexpr VocabRow kT92[] = {
    {"DPE_NumberingTopLeft", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingTop", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingTopRight", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingLeft", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingCenter", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingRight", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingBottomLeft", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingBottom", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"DPE_NumberingBottomRight", 9, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Two number forms, each without and with the total: 1 and 2 use 000N, 3 and 4 use N. An even code
// therefore means that the total is included.
constexpr VocabRow kT93[] = {
    {"NME2_Style_000N", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_Style_000NperTOTAL", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_Style_N", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_Style_NperTOTAL", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The first four codes agree with kT87 and kT89, but the rule size = 6 + 2 * code ends there. Code
// 5 is 20pt, not 16pt, and code 6 is 36pt, so read the size from the row.
constexpr VocabRow kT94[] = {
    {"NME2_FontSize_8pt", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_FontSize_10pt", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_FontSize_12pt", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_FontSize_14pt", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_FontSize_20pt", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"NME2_FontSize_36pt", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The eight fixed stamps take codes 1 to 8. kT96 numbers the recorded stamps 1 to 8 as well, so a
// number alone does not say which of the two lists it came from.
constexpr VocabRow kT95[] = {
    {"FixedDuplication", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"FixedCopy", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"FixedInvalidity", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"FixedSecret", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"FixedConfidential", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"FixedDraft", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"FixedTopSecret", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"FixedAttention", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The number in the key is 100 more than the code: RecordStamp_101 is 1 and RecordStamp_108 is 8.
// In kT114 the machine settings do store 101 to 108, so the two must not be mixed up.
constexpr VocabRow kT96[] = {
    {"RecordStamp_101", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"RecordStamp_102", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"RecordStamp_103", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"RecordStamp_104", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"RecordStamp_105", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"RecordStamp_106", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"RecordStamp_107", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"RecordStamp_108", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The formats of kT73 with equal codes, here sorted from 0 to 4. The keys have a plain Date
// prefix, so DateFormat_YYMMDD returns null in this table.
constexpr VocabRow kT97[] = {
    {"DateYYMMDD", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateMDDYYYY", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateMMDDYY", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateDDMYYYY", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"DateDDMMYY", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Adds TimeNone with code 0 to the two formats of kT74. Here a stored 0 is a valid answer and
// resolves to a key; there it returns null.
constexpr VocabRow kT98[] = {
    {"TimeNone", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"TimeHMMI", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"TimeHHMM", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Three colours with codes 1, 6 and 7, the numbers that black, magenta and cyan have in the
// seven-colour list of kT56. The gap from 2 to 5 is part of the scheme, and row position must not
// be used as the code.
constexpr VocabRow kT99[] = {
    {"ProtectBlack", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"ProtectMagenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"ProtectCyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Float is 0 and white-out is 1. Zero is the first pattern and not "no pattern", so whether a
// pattern is used has to be known from elsewhere.
constexpr VocabRow kT100[] = {
    {"PatternFloat", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PatternWhiteOut", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Small is 0, normal 1 and large 3; the value 2 has no row and returns null. The text sizes in
// kT105, kT116 and kT122 leave out the same code.
constexpr VocabRow kT101[] = {
    {"PatternSizeS", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PatternSizeN", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"PatternSizeL", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Reversed from the usual switch: ON is 0 and OFF is 1. Testing the stored number as a truth value
// would give the opposite choice.
constexpr VocabRow kT102[] = {
    {"PatternOW_ON", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PatternOW_OFF", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The code is a position and not an angle: Angle0 is code 1, and code 0 is AngleP45. kT106, kT115
// and kT123 number their three angles in the same way.
constexpr VocabRow kT103[] = {
    {"AngleP45", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Angle0", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"AngleM45", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Two lists of eight share codes 1 to 8, and extra tells them apart: 0 for the fixed texts, 1 for
// a stamp held in the machine. FindVocabValue compares only the value, so 5 gives CPE_Confidential
// and CPE_MachineSetting5 is out of its reach; a caller that needs the machine rows must go by key
// or check extra. SetCopyProtectVocabulary can put the rows of kT121 in place of these.
constexpr VocabRow kT104[] = {
    {"CPE_InvalidCopy", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_COPY", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_Invalid", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_InternalUse", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_Confidential", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_DRAFT", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_TopSecret", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_IllegalCopy", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting1", 1, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting2", 2, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting3", 3, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting4", 4, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting5", 5, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting6", 6, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting7", 7, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_MachineSetting8", 8, 1, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Skips code 2 as kT101 does: large is 3. Under the device-stamp vocabulary kT122 stands in for
// these rows with the same codes, so a stored size keeps its meaning while its key changes.
constexpr VocabRow kT105[] = {
    {"CPE_TextSize_Small", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_TextSize_Normal", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_TextSize_Large", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Swapped for kT123 when the device-stamp vocabulary is on. The codes are equal, so the value
// still resolves, but CPE_TextAngle_0 is then not found by key.
constexpr VocabRow kT106[] = {
    {"CPE_TextAngle_P45", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_TextAngle_0", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_TextAngle_M45", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Embossed text is 0 and embossed background 1. kT124, which can replace these rows, keeps the
// codes but drops the CP_ part of the key: CPE_CP_EmbossText becomes CPDE_EmbossText.
constexpr VocabRow kT107[] = {
    {"CPE_CP_EmbossText", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_EmbossBackground", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Front is 0 and back is 1, the reverse of the overlay placement in kT45. kT125 replaces the rows
// with the same numbering.
constexpr VocabRow kT108[] = {
    {"CPE_CP_Front", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Back", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Every pattern has extra 1, the mark of something held in the machine, so none of these rows is a
// built-in one. Codes 1 to 8 equal the digit in the key.
constexpr VocabRow kT109[] = {
    {"CPE_CP_Pattern1", 1, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Pattern2", 2, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Pattern3", 3, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Pattern4", 4, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Pattern5", 5, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Pattern6", 6, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Pattern7", 7, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Pattern8", 8, 1, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Colour codes 1, 6 and 7 as in kT99. The table has one section name, CPE_CP_Color, while the six
// tables before it in the copy-protect group also answer to a CPDE_ section.
constexpr VocabRow kT110[] = {
    {"CPE_CP_Black", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Magenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_CP_Cyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Same codes as kT108 under the CPE_SS_ prefix. This table is not in the list of
// SetCopyProtectVocabulary, so its rows stay the same whichever vocabulary is on.
constexpr VocabRow kT111[] = {
    {"CPE_SS_Front", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_SS_Back", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Repeats the codes 1, 6 and 7 of kT110, also outside the swap. A colour value can be shared with
// kT110 or kT127, but the key has to come from this table.
constexpr VocabRow kT112[] = {
    {"CPE_SS_Black", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_SS_Magenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPE_SS_Cyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Four modes numbered from 1, none of them "off". The section name ends in _op, and the lookup
// compares the whole name, so CopyProtect without the ending does not find the table.
constexpr VocabRow kT113[] = {
    {"CP_CopyGuard", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CP_PasswordCopy", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CP_CopyProtect", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"CP_RepeatableStamp", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The machine stamps are stored as 100 plus their number, so CSE_MachineSetting3 is 103 and
// CSE_Invalid is 3. Unlike kT104, each value is unique and FindVocabValue can reach all sixteen
// rows. The extra field still marks the machine rows with 1.
constexpr VocabRow kT114[] = {
    {"CSE_InvalidCopy", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_COPY", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_Invalid", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_InternalUse", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_Confidential", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_DRAFT", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_TopSecret", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_IllegalCopy", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting1", 101, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting2", 102, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting3", 103, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting4", 104, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting5", 105, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting6", 106, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting7", 107, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_MachineSetting8", 108, 1, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Numbered as in kT103 and kT106, with 0 for P45, 1 for no turn and 2 for M45. No override exists
// for the CSE_ tables.
constexpr VocabRow kT115[] = {
    {"CSE_TextAngle_P45", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_TextAngle_0", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_TextAngle_M45", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Large is 3 and not 2, as in the other stamp size tables. Treating the code as a row index would
// read the closing row for a large text.
constexpr VocabRow kT116[] = {
    {"CSE_TextSize_Small", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_TextSize_Normal", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_TextSize_Large", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The three-colour set with codes 1, 6 and 7 once more. The key has the extra CP_ part,
// CSE_CP_Black, while the size and angle keys of the same feature do not.
constexpr VocabRow kT117[] = {
    {"CSE_CP_Black", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Magenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Cyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Front 0 and back 1, matching kT108, so the CPE and CSE features agree on placement codes.
// Neither agrees with the overlay table kT45.
constexpr VocabRow kT118[] = {
    {"CSE_CP_Front", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Back", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// All eight patterns are marked 1 in extra, as in kT109. The codes stay 1 to 8 here and are not
// raised by 100 as the machine stamps in kT114 are.
constexpr VocabRow kT119[] = {
    {"CSE_CP_Pattern1", 1, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Pattern2", 2, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Pattern3", 3, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Pattern4", 4, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Pattern5", 5, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Pattern6", 6, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Pattern7", 7, 1, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_Pattern8", 8, 1, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 0 and 1 as in kT107. The effect has no "none" row, so 0 resolves to embossed text.
constexpr VocabRow kT120[] = {
    {"CSE_CP_EmbossText", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CSE_CP_EmbossBackground", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Takes the place of kT104 when SetCopyProtectVocabulary gets TRUE. It is found by its first key,
// so CPDE_String1 has to stay the first row and no earlier table may begin with that key. Its
// values are unique, with CPDE_Custom at 100, clear of 1 to 8. The machine stamps of kT104 have no
// row here, and extra is 0 throughout.
constexpr VocabRow kT121[] = {
    {"CPDE_String1", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_String2", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_String3", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_String4", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_String5", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_String6", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_String7", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_String8", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Custom", 100, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Replacement rows for kT105, found by the first key CPDE_TextSize_Small. Moving another size to
// the top would make the search fail, and the swap for this feature would then be skipped.
constexpr VocabRow kT122[] = {
    {"CPDE_TextSize_Small", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_TextSize_Normal", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_TextSize_Large", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Replacement rows for kT106. Row count and codes are equal to those it replaces, so a stored
// angle is valid before and after the swap.
constexpr VocabRow kT123[] = {
    {"CPDE_TextAngle_P45", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_TextAngle_0", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_TextAngle_M45", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Replacement rows for kT107. The section name CPDE_Effect belongs to that table and not to this
// one, so a lookup by either section goes through kT107 and then the override.
constexpr VocabRow kT124[] = {
    {"CPDE_EmbossText", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_EmbossBackground", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Replacement rows for kT108, front 0 and back 1. The table itself has null section names, which
// is why the swap looks for its first key, CPDE_Front.
constexpr VocabRow kT125[] = {
    {"CPDE_Front", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Back", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Replacement rows for kT109 with the same eight codes. The machine mark in extra is kept at 1, so
// code that reads extra acts the same under both vocabularies.
constexpr VocabRow kT126[] = {
    {"CPDE_Pattern1", 1, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Pattern2", 2, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Pattern3", 3, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Pattern4", 4, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Pattern5", 5, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Pattern6", 6, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Pattern7", 7, 1, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Pattern8", 8, 1, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Replacement rows for kT110, the last pair in SetCopyProtectVocabulary. Codes 1, 6 and 7 do not
// change with the swap.
constexpr VocabRow kT127[] = {
    {"CPDE_Black", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Magenta", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"CPDE_Cyan", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Auto is 0 and custom 8, without gaps, so here row position and code happen to agree. Several
// later colour tables break that pattern, so use the lookup all the same.
constexpr VocabRow kT128[] = {
    {"Color_Auto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_Doc", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_Photo", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_Presen", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_DTP", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_Web", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_CAD", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_ICM", 7, 0, {nullptr, nullptr, nullptr}, 0},
    {"Color_Custom", 8, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Code 1 includes what code 0 covers: 0 is text, 1 is text and graphics. kT133 has similar names
// but numbers them 2 and 0.
constexpr VocabRow kT129[] = {
    {"BlackOverPrintText", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"BlackOverPrintTextAndGraphics", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Each key joins black with a second colour, and the code counts the second colour from red 0 to
// yellow 5. These are not the codes of kT56, where red is 2 and yellow comes before magenta and
// cyan.
constexpr VocabRow kT130[] = {
    {"BlackRed", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"BlackGreen", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"BlackBlue", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"BlackCyan", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"BlackMagenta", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"BlackYellow", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Its section is the bare name Pattern, and CP_Pattern leads to kT100 instead. Section names are
// compared in full, so the shorter one does not catch the longer.
constexpr VocabRow kT131[] = {
    {"Pattern_Fine", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Pattern_Coarse", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The keys begin at EdgeB, so B is 0, C is 1 and D is 2. Counting from A would give each code one
// too many.
constexpr VocabRow kT132[] = {
    {"EdgeB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"EdgeC", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"EdgeD", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The narrowest choice, text, has the highest code, 2, while text and graphics is 0 and everything
// is 1. The codes therefore do not grow with the amount printed in black, and comparing them with
// less-than has no meaning.
constexpr VocabRow kT133[] = {
    {"PrnBk_Text", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"PrnBk_TextAndGraphics", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PrnBk_All", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 3 and 4 are the ones listed; 0 to 2 return null. Do not renumber from 0, because the value
// is the number stored in the private DEVMODE.
constexpr VocabRow kT134[] = {
    {"Comp_DeltaRow", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"Comp_JPEG", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The three object kinds count from 0: text, photo, figure. The CM_ prefix is shared with kT59 to
// kT61, which belong to other sections and count from 1.
constexpr VocabRow kT135[] = {
    {"CM_ObjectText", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_ObjectPhoto", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_ObjectFigure", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Automatic is 0, so a zeroed field reads as automatic here. The same holds for kT137 to kT139,
// but not for kT140 and kT141.
constexpr VocabRow kT136[] = {
    {"CM_TypeAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_TypeVivid", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_TypePhoto", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CM_TypeColor", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Three states: 0 leaves it to the automatic choice, 1 is off and 2 is on. Code 1 must not be read
// as "on", as it could be in a two-state switch such as kT33.
constexpr VocabRow kT137[] = {
    {"OT_Auto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_PureBlack_OFF", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_PureBlack_ON", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 0 to 3 with automatic at 0. The resolution choices are 2 and 3, the higher resolution
// having the higher code.
constexpr VocabRow kT138[] = {
    {"OT_ScreenAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_ScreenGrad", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_ScreenReso", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_ScreenHiReso", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Off is 1 and automatic is 0. The strengths then fall as the codes rise: dark 2, medium 3, light
// 4.
constexpr VocabRow kT139[] = {
    {"OT_SmoothAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_Smooth_OFF", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_SmoothDark", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_SmoothMedium", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"OT_SmoothLight", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Automatic is 1 in this table, one above the 0 that kT136 to kT139 use. A zeroed field finds no
// row and returns null.
constexpr VocabRow kT140[] = {
    {"Each_MB_Auto", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Each_MB_Text", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Each_MB_Photo", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes as in kT140, with SS in place of MB in the keys. Both lists use the prefix Each_, so the
// two letters after it decide which table a key belongs to.
constexpr VocabRow kT141[] = {
    {"Each_SS_Auto", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Each_SS_Text", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Each_SS_Photo", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Automatic is 0, outline 1, bitmap 2 and native TrueType 3. The keys have no common prefix, so
// they are found by their full text within the section FontDownload.
constexpr VocabRow kT142[] = {
    {"FontDownloadAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"OutlineDownload", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"BitmapDownload", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"NativeTTDownload", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Device colour is 0 and sRGB is 1. These two codes open the per-object lists as well, kT144 to
// kT149, with a prefix for the object kind in front of the key.
constexpr VocabRow kT143[] = {
    {"DeviceRGB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"sRGB", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The short list for text. The section Text_RGBProf names kT147 too, and FindVocabTable returns
// the first match, which is this table. A value of 128 or more has no row here, so the longer list
// has to be reached through its place in kVocabTables.
constexpr VocabRow kT144[] = {
    {"Text_DeviceRGB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_sRGB", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The short list for images, ahead of the sixteen-row kT148 under the same section name. The order
// of the two entries in kVocabTables decides which one a name lookup returns.
constexpr VocabRow kT145[] = {
    {"Img_DeviceRGB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_sRGB", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The short list for graphics, paired with kT149 in the same way. Codes 0 and 1 mean the same in
// both lists, so the shorter one can answer for either of them.
constexpr VocabRow kT146[] = {
    {"Graph_DeviceRGB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_sRGB", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Starts with the two rows of kT144 and then jumps to 128, from which the named colour spaces run
// without a gap to 141. Three rows are sRGB variants with different codes: Text_sRGB is 1,
// Text_sRGB_MS is 135 and Text_sRGB_Standard is 139. The Text_ keys of kT165 that name a built-in
// profile are found in this list.
constexpr VocabRow kT147[] = {
    {"Text_DeviceRGB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_sRGB", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_AdobeRGB1998", 128, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_AppleRGB", 129, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_CIERGB", 130, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_ColorMatchRGB", 131, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_NTSC1953", 132, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_PAL", 133, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_SMPTE_C", 134, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_sRGB_MS", 135, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_WideGamutRGB", 136, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_SMPTE_240M", 137, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_EFIRGB", 138, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_sRGB_Standard", 139, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_ProPhotoRGB", 140, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_BlueAdjust", 141, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The image list has the codes of kT147 row for row, so a profile can be carried from text to
// image by value. By key the prefix has to change from Text_ to Img_.
constexpr VocabRow kT148[] = {
    {"Img_DeviceRGB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_sRGB", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_AdobeRGB1998", 128, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_AppleRGB", 129, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_CIERGB", 130, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_ColorMatchRGB", 131, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_NTSC1953", 132, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_PAL", 133, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_SMPTE_C", 134, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_sRGB_MS", 135, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_WideGamutRGB", 136, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_SMPTE_240M", 137, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_EFIRGB", 138, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_sRGB_Standard", 139, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_ProPhotoRGB", 140, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_BlueAdjust", 141, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The graphics list, again with codes 0, 1 and 128 to 141. A profile added to one of the three
// lists needs the same code in the other two if values are to stay exchangeable.
constexpr VocabRow kT149[] = {
    {"Graph_DeviceRGB", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_sRGB", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_AdobeRGB1998", 128, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_AppleRGB", 129, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_CIERGB", 130, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_ColorMatchRGB", 131, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_NTSC1953", 132, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_PAL", 133, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_SMPTE_C", 134, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_sRGB_MS", 135, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_WideGamutRGB", 136, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_SMPTE_240M", 137, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_EFIRGB", 138, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_sRGB_Standard", 139, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_ProPhotoRGB", 140, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_BlueAdjust", 141, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes 0 to 3 are shared with kT151 and kT152, so one stored number means the same matching for
// each object kind. Vivid, and not an automatic choice, is what 0 resolves to.
constexpr VocabRow kT150[] = {
    {"Text_Vivid", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_Photographic", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_Proof", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_Match", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The image copy of kT150. Img_Photographic is 1 here, while CM_TypePhoto in kT136 is 2, so the
// two ways of choosing a colour match do not share codes.
constexpr VocabRow kT151[] = {
    {"Img_Vivid", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_Photographic", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_Proof", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_Match", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The graphics copy of kT150. The value 3 is Graph_Match here, and 4 or more returns null in all
// three tables.
constexpr VocabRow kT152[] = {
    {"Graph_Vivid", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_Photographic", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_Proof", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_Match", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Codes fall from fine to smooth: ultra detail 0, detail 1, smooth 2. kT154 uses the same three
// for images.
constexpr VocabRow kT153[] = {
    {"Text_UltraDetail", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_Detail", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_Smooth", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The image choices that Graph_HalftoneImage in kT155 refers to by name. Codes 0 to 2 are equal
// across the text, image and graphics lists.
constexpr VocabRow kT154[] = {
    {"Img_UltraDetail", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_Detail", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_Smooth", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Graphics have two choices more than text and image, 3 and 4, whose keys point to the text and
// the image halftone. They stand first in the list although their codes come last, so that 0 to 2
// keep the meaning they have in kT153 and kT154.
constexpr VocabRow kT155[] = {
    {"Graph_HalftoneText", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_HalftoneImage", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_UltraDetail", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_Detail", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_Smooth", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Four colours are 0, BandG is 1 and black alone is 2. The same order of codes returns in kT157,
// kT158, kT161 and kT168.
constexpr VocabRow kT156[] = {
    {"Text_4Color", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_BandG", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Text_BlackOnly", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The image form of kT156. Img_4Color is 0, so the digit in the key is the number of colours and
// not the code.
constexpr VocabRow kT157[] = {
    {"Img_4Color", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_BandG", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Img_BlackOnly", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The graphics form of kT156. A gray setting can be copied between the three object kinds by
// value, since none of the codes differ.
constexpr VocabRow kT158[] = {
    {"Graph_4Color", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_BandG", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Graph_BlackOnly", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// No simulation is 0, and six press targets follow from 1 to 6. The rows of kT167 name these keys
// as their object options; Simu_JapanColor is not among them.
constexpr VocabRow kT159[] = {
    {"Simu_None", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_SWOP", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_Euroscale", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_CommercialPress", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_TOYO", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_DIC", 5, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_JapanColor", 6, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// One automatic row with value 0. A downloaded destination, which kT166 numbers from 128, has no
// row here.
constexpr VocabRow kT160[] = {
    {"Dest_Auto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Shares the prefix Simu_ with kT159, so Simu_None and Simu_4Color both exist with value 0 but in
// different tables. Neither key resolves in the other's table.
constexpr VocabRow kT161[] = {
    {"Simu_4Color", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_BandG", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Simu_BlackOnly", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Holds the text key that ColAdj_DestAuto names in kT166. The key there and the key here must be
// spelled alike, or the step from the combined choice to the text option returns null.
constexpr VocabRow kT162[] = {
    {"Text_DestAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The image key for the automatic destination, the second object key of the first row in kT166.
// Value 0 agrees in both places.
constexpr VocabRow kT163[] = {
    {"Img_DestAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The graphics key for the automatic destination, third in the objectKeys of kT166. With kT162 and
// kT163 it gives that row one target for each object kind.
constexpr VocabRow kT164[] = {
    {"Graph_DestAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// One choice here stands for three, and objectKeys names the text, image and graphics option in
// that order. The built-in rows use the codes of kT147: AdobeRGB1998 is 128 in both. Downloaded
// profiles are flagged 1 in bDownloaded and count from 256, clear of the built-in 128 to 141, so
// slot n is 255 + n and slot 10 is 265. All ten name the same three object keys, so the slot can
// be told from the value but not from those keys. AppleRGB, 129, is listed before AdobeRGB1998,
// 128.
constexpr VocabRow kT165[] = {
    {"ColAdj_DeviceRGB", 0, 0, {"Text_DeviceRGB", "Img_DeviceRGB", "Graph_DeviceRGB"}, 0},
    {"ColAdj_sRGB", 1, 0, {"Text_sRGB", "Img_sRGB", "Graph_sRGB"}, 0},
    {"ColAdj_AppleRGB", 129, 0, {"Text_AppleRGB", "Img_AppleRGB", "Graph_AppleRGB"}, 0},
    {"ColAdj_AdobeRGB1998", 128, 0, {"Text_AdobeRGB1998", "Img_AdobeRGB1998", "Graph_AdobeRGB1998"}, 0},
    {"ColAdj_ColorMatchRGB", 131, 0, {"Text_ColorMatchRGB", "Img_ColorMatchRGB", "Graph_ColorMatchRGB"}, 0},
    {"ColAdj_BlueAdjust", 141, 0, {"Text_BlueAdjust", "Img_BlueAdjust", "Graph_BlueAdjust"}, 0},
    {"ColAdj_RGBProf_DL01", 256, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL02", 257, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL03", 258, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL04", 259, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL05", 260, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL06", 261, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL07", 262, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL08", 263, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL09", 264, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {"ColAdj_RGBProf_DL10", 265, 0, {"Text_RGBProfDL", "Img_RGBProfDL", "Graph_RGBProfDL"}, 1},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Downloaded destinations start at 128, so slot n is 127 + n and slot 10 is 137. The source
// profiles in kT165 start at 256 instead, which means that a slot number cannot be worked out with
// one formula for both. The automatic row maps to the keys of kT162, kT163 and kT164.
constexpr VocabRow kT166[] = {
    {"ColAdj_DestAuto", 0, 0, {"Text_DestAuto", "Img_DestAuto", "Graph_DestAuto"}, 0},
    {"ColAdj_DestProf_DL01", 128, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL02", 129, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL03", 130, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL04", 131, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL05", 132, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL06", 133, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL07", 134, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL08", 135, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL09", 136, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {"ColAdj_DestProf_DL10", 137, 0, {"Text_DestProfDL", "Img_DestProfDL", "Graph_DestProfDL"}, 1},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Text, image and graphics all name one and the same simulation key, because kT159 has a single
// list and no per-object copies. The built-in codes 0 to 5 equal those of kT159, and
// Simu_JapanColor, 6 there, has no row here. Downloaded slots are 127 + n as in kT166: slot 3 is
// 130.
constexpr VocabRow kT167[] = {
    {"ColAdj_Simu_None", 0, 0, {"Simu_None", "Simu_None", "Simu_None"}, 0},
    {"ColAdj_Simu_SWOP", 1, 0, {"Simu_SWOP", "Simu_SWOP", "Simu_SWOP"}, 0},
    {"ColAdj_Simu_Euroscale", 2, 0, {"Simu_Euroscale", "Simu_Euroscale", "Simu_Euroscale"}, 0},
    {"ColAdj_Simu_CommercialPress", 3, 0, {"Simu_CommercialPress", "Simu_CommercialPress", "Simu_CommercialPress"}, 0},
    {"ColAdj_Simu_TOYO", 4, 0, {"Simu_TOYO", "Simu_TOYO", "Simu_TOYO"}, 0},
    {"ColAdj_Simu_DIC", 5, 0, {"Simu_DIC", "Simu_DIC", "Simu_DIC"}, 0},
    {"ColAdj_SimuProf_DL01", 128, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL02", 129, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL03", 130, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL04", 131, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL05", 132, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL06", 133, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL07", 134, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL08", 135, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL09", 136, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {"ColAdj_SimuProf_DL10", 137, 0, {"Simu_SimProfDL", "Simu_SimProfDL", "Simu_SimProfDL"}, 1},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The codes of kT161 with a ColAdj_ prefix. The objectKeys are null here, so code that follows
// them must check for null; only kT165, kT166 and kT167 fill them.
constexpr VocabRow kT168[] = {
    {"ColAdj_Simu_4Color", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_Simu_BandG", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_Simu_BlackOnly", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Two dot screens are 0 and 1, two line screens 2 and 3, and the stochastic screen 4. In kT184 the
// stochastic screen is 2, so colour and mono screens do not share codes.
constexpr VocabRow kT169[] = {
    {"ColAdj_ScrImage_Dot1", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrImage_Dot2", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrImage_Line1", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrImage_Line2", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrImage_Stochastic", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Text and graphics share this one list, with the codes of kT169. A screen chosen for images can
// be applied to text by value, not by key.
constexpr VocabRow kT170[] = {
    {"ColAdj_ScrTextGraph_Dot1", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrTextGraph_Dot2", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrTextGraph_Line1", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrTextGraph_Line2", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"ColAdj_ScrTextGraph_Stochastic", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// "Not set" is 101 here and not 0, so a zeroed field is not the same as this choice and finds no
// row. kT182 uses the same 101 for its own "not set".
constexpr VocabRow kT171[] = {
    {"ColAdj_ToneCrv_NoSet", 101, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Off is 1, followed by the device link at 2 and the source profile at 3. A non-zero test would
// take Off for an active conversion.
constexpr VocabRow kT172[] = {
    {"CCD_RGBConv_Off", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_RGBConv_DevLink", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_RGBConv_Src", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// One device row with value 101. The same number is used in kT178 to kT181 under other keys, so it
// says "device" in each of these sections but the key depends on the table.
constexpr VocabRow kT173[] = {
    {"CCD_RGBSrcProf_Dev", 101, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The two choices are numbered 3 and 4, and values 0 to 2 return null. kT175 and kT176 repeat both
// numbers for graphics and text.
constexpr VocabRow kT174[] = {
    {"CCD_RGBRender_Img_Pcpt", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_RGBRender_Img_Strt", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The section is RGBRender_Graph while the keys begin with CCD_RGBRender_Graph. The CCD_ part
// belongs to the key and must not be added to the section name.
constexpr VocabRow kT175[] = {
    {"CCD_RGBRender_Graph_Pcpt", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_RGBRender_Graph_Strt", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The text form of kT174 with codes 3 and 4. A setting can be copied among the three object kinds
// by value.
constexpr VocabRow kT176[] = {
    {"CCD_RGBRender_Text_Pcpt", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_RGBRender_Text_Strt", 4, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Counts from 0, though kT172 of the same feature group counts from 1. Code 1 is the choice by
// selection; kT178 then has the one built-in entry for it.
constexpr VocabRow kT177[] = {
    {"CCD_DestProfMethod_Dev", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_DestProfMethod_Sel", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_DestProfMethod_PTLink", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The device entry is 101, the number that kT173 uses for the source profile. Two fields holding
// 101 are thus both at their device entry, though they belong to different sections.
constexpr VocabRow kT178[] = {
    {"CCD_SelectDestProf_Dev", 101, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The image device link. Its only row has 101, and 0 returns null, so a field has to be filled
// with 101 for this lookup to give a key.
constexpr VocabRow kT179[] = {
    {"CCD_RGBDevLink_Img_Dev", 101, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The graphics device link, again 101. It is a table of its own because the key names the object
// kind.
constexpr VocabRow kT180[] = {
    {"CCD_RGBDevLink_Graph_Dev", 101, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The text device link completes the set begun in kT179. All three return null for anything but
// 101.
constexpr VocabRow kT181[] = {
    {"CCD_RGBDevLink_Text_Dev", 101, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The tone curve of the CCD_ group, with 101 for "not set" as in kT171. The mono curves in kT187
// and kT188 use 1000 for that, so there is no common "not set" number.
constexpr VocabRow kT182[] = {
    {"CCD_ToneCrv_NoSet", 101, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Off is 1 and on is 2, like kT75. Compare with the codes and not with zero.
constexpr VocabRow kT183[] = {
    {"CCD_AltCol_OFF", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"CCD_AltCol_ON", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Two numbered screens at 0 and 1, the stochastic one at 2. In kT185 the value 2 means "same as
// image", so the two mono lists part at that code.
constexpr VocabRow kT184[] = {
    {"MonoScrImg_Screen1", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoScrImg_Screen2", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoScrImg_Stochastic", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Code 2 defers to the image screen and is not a screen itself. Code that reads it has to take the
// value of the image setting, which kT184 decodes, and must not look up 2 there, where it is the
// stochastic screen.
constexpr VocabRow kT185[] = {
    {"MonoScrTxt_Screen1", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoScrTxt_Screen2", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoScrTxt_SameAsImage", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Position together with gradation is 1 and position alone is 2. The codes are not bits, so
// testing for 2 does not find the combined choice.
constexpr VocabRow kT186[] = {
    {"UseICCU_None", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"UseICCU_PosAndGrad", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"UseICCU_Position", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// "Not set" is 1000 and "other" 1001. Values below 1000 have no row and return null.
constexpr VocabRow kT187[] = {
    {"MonoToneCrvImg_NoSet", 1000, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoToneCrvImg_Other", 1001, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Adds "same as image" at 1002 to the two codes of kT187. The image table has no such row, so
// copying a 1002 from text to image leaves a value that cannot be looked up.
constexpr VocabRow kT188[] = {
    {"MonoToneCrvTxt_NoSet", 1000, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoToneCrvTxt_Other", 1001, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoToneCrvTxt_SameAsImage", 1002, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The digit in the key is the value, 0 to 3. Zero is a level with its own row, so it resolves like
// the others.
constexpr VocabRow kT189[] = {
    {"MonoKeepTxtDensity_0", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoKeepTxtDensity_1", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoKeepTxtDensity_2", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"MonoKeepTxtDensity_3", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The value is the number in the key itself, 75 or 50, and not a position. The larger one is
// listed first, and 0 or 1 returns null.
constexpr VocabRow kT190[] = {
    {"ChkBlankRatio_75", 75, 0, {nullptr, nullptr, nullptr}, 0},
    {"ChkBlankRatio_50", 50, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Several rows share a value: 120 belongs to name and type, 60 to colour name and hole.
// FindVocabValue would return the earlier row each time, so look these up by key. The order of the
// rows is data too: this is one of the two tables whose cbSpacing is 240.
constexpr VocabRow kT191[] = {
    {"SelectList_No", 42, 0, {nullptr, nullptr, nullptr}, 0},
    {"SelectList_Name", 120, 0, {nullptr, nullptr, nullptr}, 0},
    {"SelectList_Type", 120, 0, {nullptr, nullptr, nullptr}, 0},
    {"SelectList_Weight", 110, 0, {nullptr, nullptr, nullptr}, 0},
    {"SelectList_Color", 48, 0, {nullptr, nullptr, nullptr}, 0},
    {"SelectList_ColorName", 60, 0, {nullptr, nullptr, nullptr}, 0},
    {"SelectList_Hole", 60, 0, {nullptr, nullptr, nullptr}, 0},
    {"SelectList_Tray", 40, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The second list-view column table. It has the columns size and direction, which kT191 lacks, and
// no tray column. Values repeat here as well: 120 stands for name, size and type, and a lookup by
// value gives PaperProfile_Name.
constexpr VocabRow kT192[] = {
    {"PaperProfile_No", 42, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_Name", 120, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_Size", 120, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_Dir", 60, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_Type", 120, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_Weight", 110, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_Color", 48, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_ColorName", 60, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_Hole", 60, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The section is written PaperProFileNoSet and the key PaperProfileNoSet. They differ in one
// capital letter, which the lookups here ignore and an exact comparison would not.
constexpr VocabRow kT193[] = {
    {"PaperProfileNoSet", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The automatic direction is 0 and "not set" is 3, two different states. The two real directions,
// 1 and 2, are listed first and use the MediaDir_ prefix instead of PaperProfile_.
constexpr VocabRow kT194[] = {
    {"MediaDir_SEF", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"MediaDir_LEF", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_DirAuto", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_DirNoSet", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Millimetres are 1 and inches 2. A stored 0 names no unit, so a caller must not fall back to one
// of them through this table.
constexpr VocabRow kT195[] = {
    {"PaperProfile_UserPaper_MM", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"PaperProfile_UserPaper_Inch", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The row for "none" has value 1, so it differs from a field that was left at 0. The section name
// PaperSize_NoSetting shares no text with the key.
constexpr VocabRow kT196[] = {
    {"OutPaperNone", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// A single row with value 0, found under the section Viewmark. The key alone does not show that
// link, which exists only in the kVocabTables entry.
constexpr VocabRow kT197[] = {
    {"WebConnection", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The fallback row for an unknown media type, value 0. Known types have no row here and return
// null.
constexpr VocabRow kT198[] = {
    {"MediaTypeList_PaperPrf_Unknown", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The code is not the number of staples: two is 0 and four is 1. Staples = 2 + 2 * code, so code 1
// gives 4.
constexpr VocabRow kT199[] = {
    {"TwoCenterStaple", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"FourCenterStaple", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The section is spelled TrimPostion, and the lookup compares the full name, so a request for
// TrimPosition returns null. Code 0 is a real choice, Trim, and not "no trimming".
constexpr VocabRow kT200[] = {
    {"Trim", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Slit_Trim", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"All_Trim", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Counts from 1, while kT200 counts from 0. Code 1 here is Slit_All; in kT200 it is Slit_Trim.
constexpr VocabRow kT201[] = {
    {"Slit_All", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Slit_CoverOnly", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Front is 0 and back is 1, the numbering of kT108 and not that of the overlay table kT45.
constexpr VocabRow kT202[] = {
    {"Crease_Front", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Crease_Back", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// The code is one less than the number in the key: Crease_One is 0 and Crease_Two is 1. Add one
// before using the code as a count.
constexpr VocabRow kT203[] = {
    {"Crease_One", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"Crease_Two", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"Crease_Tri", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {"Crease_For", 3, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Spine is 0, gutter 1 and both are 2. Since spine is 0 the codes cannot be joined as bits; the
// combined choice needs its own row.
constexpr VocabRow kT204[] = {
    {"PBCoverCreaseSpine", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"PBCoverCreaseGutter", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {"PBCoverCreaseSpineAndGutter", 2, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};
// Off is 0 and inline is 1. No section names the table, and it is the last entry, index 205.
constexpr VocabRow kT205[] = {
    {"ExtFNSMode_Off", 0, 0, {nullptr, nullptr, nullptr}, 0},
    {"ExtFNSMode_Inline", 1, 0, {nullptr, nullptr, nullptr}, 0},
    {nullptr, 0, 0, {nullptr, nullptr, nullptr}, 0}};

}  // namespace

// Entry i points at kTi, and g_override uses the same index, so a new entry moves nothing as long
// as it goes at the end. A section name may occur twice, as Text_RGBProf does for kT144 and kT147;
// the lookup returns the earlier entry, so the order decides the result. The third field counts
// rows without the closing one and has to be changed by hand with the rows. The extern declaration
// in the header gives this const array external linkage; without that include it would be private
// to this source file.
const VocabTable kVocabTables[] = {
    {{"ServerSetting", nullptr}, kT0, 20, 144},
    {{nullptr, nullptr}, kT1, 52, 144},
    {{"InterimSSC", nullptr}, kT2, 1, 144},
    {{"Nup", nullptr}, kT3, 8, 144},
    {{nullptr, nullptr}, kT4, 8, 144},
    {{nullptr, nullptr}, kT5, 5, 144},
    {{nullptr, nullptr}, kT6, 5, 144},
    {{nullptr, nullptr}, kT7, 14, 144},
    {{"BindingEdge_PRN_Portrait", nullptr}, kT8, 4, 144},
    {{"BindingEdge_PRN_Landscape", nullptr}, kT9, 4, 144},
    {{"BindingEdge_MFP", nullptr}, kT10, 4, 144},
    {{"NupStyle", nullptr}, kT11, 8, 144},
    {{nullptr, nullptr}, kT12, 2, 144},
    {{nullptr, nullptr}, kT13, 2, 144},
    {{nullptr, nullptr}, kT14, 4, 144},
    {{"BorderLine", nullptr}, kT15, 2, 144},
    {{"BookletBinding_Port", nullptr}, kT16, 2, 144},
    {{"BookletBinding_Land", nullptr}, kT17, 2, 144},
    {{"ImageShiftPOD_PageSet", nullptr}, kT18, 2, 144},
    {{"PBCoverMode", nullptr}, kT19, 4, 144},
    {{"FrontCover", nullptr}, kT20, 3, 144},
    {{"FCover", nullptr}, kT21, 3, 144},
    {{"BackCover", nullptr}, kT22, 3, 144},
    {{"BCover", nullptr}, kT23, 3, 144},
    {{"SeparatePage", nullptr}, kT24, 3, 144},
    {{"PerPageSetting", nullptr}, kT25, 10, 144},
    {{"FCover_PaperProfile", nullptr}, kT26, 1, 144},
    {{"BCover_PaperProfile", nullptr}, kT27, 1, 144},
    {{"PIFCover_PaperProfile", nullptr}, kT28, 1, 144},
    {{"PIBCover_PaperProfile", nullptr}, kT29, 1, 144},
    {{"PerPageListTabPaper", nullptr}, kT30, 3, 144},
    {{"SelectEntryPaperName", nullptr}, kT31, 1, 144},
    {{"PerPageListPaperProFile", nullptr}, kT32, 1, 144},
    {{"PerPageListStapleEnd", nullptr}, kT33, 2, 144},
    {{"PerPageListHolePunch", nullptr}, kT34, 3, 144},
    {{"PerPageTabPosition", nullptr}, kT35, 1, 144},
    {{"PPSFeedDirectionNoSet", nullptr}, kT36, 1, 144},
    {{"TabIndexType", nullptr}, kT37, 2, 144},
    {{"TabPaperNumofTab", nullptr}, kT38, 15, 144},
    {{"TabTextOrientation", nullptr}, kT39, 3, 144},
    {{"TabTextPositionV", nullptr}, kT40, 3, 144},
    {{"TabTextPositionH", nullptr}, kT41, 3, 144},
    {{"TabTextFontStyle", nullptr}, kT42, 4, 144},
    {{"TabTextColor", nullptr}, kT43, 15, 144},
    {{"Ovl_Pages", nullptr}, kT44, 5, 144},
    {{"Ovl_Placement", nullptr}, kT45, 2, 144},
    {{"Overlay_Switch", nullptr}, kT46, 5, 144},
    {{"DevOvlSurfaceSelName", nullptr}, kT47, 100, 144},
    {{"DevOvlSurfaceSelColor", nullptr}, kT48, 9, 144},
    {{"DevOvlSurfaceSelPlacement", nullptr}, kT49, 3, 144},
    {{"DevOvlSurfaceSelName", nullptr}, kT50, 100, 144},
    {{"DevOvlBackSelColor", nullptr}, kT51, 9, 144},
    {{"DevOvlBackSelPlacement", nullptr}, kT52, 3, 144},
    {{"DevOvlPages", nullptr}, kT53, 2, 144},
    {{"HFE_SelectDevSetting", nullptr}, kT54, 20, 144},
    {{"HFE_PagetoPrint", nullptr}, kT55, 2, 144},
    {{"HFE_TextColor", nullptr}, kT56, 7, 144},
    {{"HFE_HeaderPosition", nullptr}, kT57, 3, 144},
    {{"HFE_FooterPosition", nullptr}, kT58, 3, 144},
    {{"CM_Position", nullptr}, kT59, 3, 144},
    {{nullptr, nullptr}, kT60, 3, 144},
    {{nullptr, nullptr}, kT61, 3, 144},
    {{"WM_Style", nullptr}, kT62, 4, 144},
    {{"WM_Color", nullptr}, kT63, 8, 144},
    {{"WM_Box", nullptr}, kT64, 3, 144},
    {{"HF_Type", nullptr}, kT65, 2, 144},
    {{"HF_PagetoPrint", nullptr}, kT66, 2, 144},
    {{"HF_Color", nullptr}, kT67, 3, 144},
    {{"NME_Type", nullptr}, kT68, 2, 144},
    {{"NME_PagetoPrint", nullptr}, kT69, 2, 144},
    {{"NME_Color", nullptr}, kT70, 3, 144},
    {{"HF_DatePagetoPrint", nullptr}, kT71, 2, 144},
    {{"HF_PrintPage", nullptr}, kT72, 3, 144},
    {{"DateFormat", nullptr}, kT73, 5, 144},
    {{"TimeFormat", nullptr}, kT74, 2, 144},
    {{nullptr, nullptr}, kT75, 2, 144},
    {{"DPE_DateTimePagetoPrint", nullptr}, kT76, 2, 144},
    {{"DPE_DateTimeColor", nullptr}, kT77, 7, 144},
    {{"DPE_DateTimePosition", nullptr}, kT78, 9, 144},
    {{nullptr, nullptr}, kT79, 2, 144},
    {{nullptr, nullptr}, kT80, 2, 144},
    {{"DPE_PageNumSkipPages", nullptr}, kT81, 3, 144},
    {{"DPE_PageNumColor", nullptr}, kT82, 7, 144},
    {{"DPE_PageNumPosition", nullptr}, kT83, 9, 144},
    {{nullptr, nullptr}, kT84, 5, 144},
    {{"DPE_PN_PageNumFormat", nullptr}, kT85, 4, 144},
    {{"DateTimeFont", nullptr}, kT86, 2, 144},
    {{"DateTimeFontSize", nullptr}, kT87, 4, 144},
    {{"DPE_PN_Font", nullptr}, kT88, 2, 144},
    {{"DPE_PN_FontSize", nullptr}, kT89, 4, 144},
    {{"DPE_Numbering_PagetoPrint", nullptr}, kT90, 2, 144},
    {{"DPE_NumberingColor", nullptr}, kT91, 7, 144},
    {{"DPE_NumberingPosition", nullptr}, kT92, 9, 144},
    {{"NME2_Style", nullptr}, kT93, 4, 144},
    {{"NME2_FontSize", nullptr}, kT94, 6, 144},
    {{"CP_FixedStamp", nullptr}, kT95, 8, 144},
    {{"CP_RecordStamp", nullptr}, kT96, 8, 144},
    {{"CP_Date", nullptr}, kT97, 5, 144},
    {{"CP_Time", nullptr}, kT98, 3, 144},
    {{"CP_Color", nullptr}, kT99, 3, 144},
    {{"CP_Pattern", nullptr}, kT100, 2, 144},
    {{"CP_PatternSize", nullptr}, kT101, 3, 144},
    {{"CP_PatternOverWrite", nullptr}, kT102, 2, 144},
    {{"CP_Angle", nullptr}, kT103, 3, 144},
    {{"CPDE_String", "CPE_StringTYPE3_op"}, kT104, 16, 144},
    {{"CPDE_TextSize", "CPE_TextSize"}, kT105, 3, 144},
    {{"CPDE_TextAngle", "CPE_TextAngle"}, kT106, 3, 144},
    {{"CPDE_Effect", "CPE_CP_Effect"}, kT107, 2, 144},
    {{"CPDE_Placement", "CPE_CP_Placement"}, kT108, 2, 144},
    {{"CPDE_Pattern", "CPE_CP_Pattern"}, kT109, 8, 144},
    {{"CPE_CP_Color", nullptr}, kT110, 3, 144},
    {{"CPE_SS_Placement", nullptr}, kT111, 2, 144},
    {{"CPE_SS_Color", nullptr}, kT112, 3, 144},
    {{"CopyProtect_op", nullptr}, kT113, 4, 144},
    {{"CSE_String", nullptr}, kT114, 16, 144},
    {{"CSE_TextAngle", nullptr}, kT115, 3, 144},
    {{"CSE_TextSize", nullptr}, kT116, 3, 144},
    {{"CSE_CP_Color", nullptr}, kT117, 3, 144},
    {{"CSE_CP_Placement", nullptr}, kT118, 2, 144},
    {{"CSE_CP_Pattern", nullptr}, kT119, 8, 144},
    {{"CSE_CP_Effect", nullptr}, kT120, 2, 144},
    {{nullptr, nullptr}, kT121, 9, 144},
    {{nullptr, nullptr}, kT122, 3, 144},
    {{nullptr, nullptr}, kT123, 3, 144},
    {{nullptr, nullptr}, kT124, 2, 144},
    {{nullptr, nullptr}, kT125, 2, 144},
    {{nullptr, nullptr}, kT126, 8, 144},
    {{nullptr, nullptr}, kT127, 3, 144},
    {{"ColorSetting", nullptr}, kT128, 9, 144},
    {{"BlackOverPrint_op", nullptr}, kT129, 2, 144},
    {{"TwoColors", nullptr}, kT130, 6, 144},
    {{"Pattern", nullptr}, kT131, 2, 144},
    {{"EdgeType_op", nullptr}, kT132, 3, 144},
    {{"PrintWithBlack_op", nullptr}, kT133, 3, 144},
    {{"ImageCompression", nullptr}, kT134, 2, 144},
    {{"ColAdj_EachObject", nullptr}, kT135, 3, 144},
    {{"ColAdj_ColorMatchType", nullptr}, kT136, 4, 144},
    {{"ColAdj_PureBlack", nullptr}, kT137, 3, 144},
    {{"ColAdj_Screen", nullptr}, kT138, 4, 144},
    {{"ColAdj_Smoothing", nullptr}, kT139, 5, 144},
    {{"ColAdj_MatchBalance", nullptr}, kT140, 3, 144},
    {{"ColAdj_ScreenSmooth", nullptr}, kT141, 3, 144},
    {{"FontDownload", nullptr}, kT142, 4, 144},
    {{"RGBProf", nullptr}, kT143, 2, 144},
    {{"Text_RGBProf", nullptr}, kT144, 2, 144},
    {{"Img_RGBProf", nullptr}, kT145, 2, 144},
    {{"Graph_RGBProf", nullptr}, kT146, 2, 144},
    {{"Text_RGBProf", nullptr}, kT147, 16, 144},
    {{"Img_RGBProf", nullptr}, kT148, 16, 144},
    {{"Graph_RGBProf", nullptr}, kT149, 16, 144},
    {{"Text_RGBColorMatch", nullptr}, kT150, 4, 144},
    {{"Img_RGBColorMatch", nullptr}, kT151, 4, 144},
    {{"Graph_RGBColorMatch", nullptr}, kT152, 4, 144},
    {{"Text_Halftone", nullptr}, kT153, 3, 144},
    {{"Img_Halftone", nullptr}, kT154, 3, 144},
    {{"Graph_Halftone", nullptr}, kT155, 5, 144},
    {{"Text_RGBGray", nullptr}, kT156, 3, 144},
    {{"Img_RGBGray", nullptr}, kT157, 3, 144},
    {{"Graph_RGBGray", nullptr}, kT158, 3, 144},
    {{"SimulationProf", nullptr}, kT159, 7, 144},
    {{"DestinationProf", nullptr}, kT160, 1, 144},
    {{"Simu_CMYKGray", nullptr}, kT161, 3, 144},
    {{"Text_Destination", nullptr}, kT162, 1, 144},
    {{"Img_Destination", nullptr}, kT163, 1, 144},
    {{"Graph_Destination", nullptr}, kT164, 1, 144},
    {{"ColAdj_RGBProf", nullptr}, kT165, 16, 144},
    {{"ColAdj_DestinationProf", nullptr}, kT166, 11, 144},
    {{"ColAdj_SimulationProf", nullptr}, kT167, 16, 144},
    {{"ColAdj_Simu_CMYKGray", nullptr}, kT168, 3, 144},
    {{"ColAdj_ScrImage", nullptr}, kT169, 5, 144},
    {{"ColAdj_ScrTextGraph", nullptr}, kT170, 5, 144},
    {{"ColAdj_ToneCrv", nullptr}, kT171, 1, 144},
    {{"RGBConversion", nullptr}, kT172, 3, 144},
    {{"CCD_RGBSrcProf", nullptr}, kT173, 1, 144},
    {{"RGBRender_Image", nullptr}, kT174, 2, 144},
    {{"RGBRender_Graph", nullptr}, kT175, 2, 144},
    {{"RGBRender_Text", nullptr}, kT176, 2, 144},
    {{"CCD_DestProfMethod", nullptr}, kT177, 3, 144},
    {{"CCD_SelectDestProf", nullptr}, kT178, 1, 144},
    {{"CCD_RGBDevLink_Img", nullptr}, kT179, 1, 144},
    {{"CCD_RGBDevLink_Graph", nullptr}, kT180, 1, 144},
    {{"CCD_RGBDevLink_Text", nullptr}, kT181, 1, 144},
    {{"CCD_ToneCrv", nullptr}, kT182, 1, 144},
    {{"CCD_AltCol", nullptr}, kT183, 2, 144},
    {{"MonoScrImg", nullptr}, kT184, 3, 144},
    {{"MonoScrTxt", nullptr}, kT185, 3, 144},
    {{"UseICCU", nullptr}, kT186, 3, 144},
    {{"MonoToneCrvImg", nullptr}, kT187, 2, 144},
    {{"MonoToneCrvTxt", nullptr}, kT188, 3, 144},
    {{"MonoKeepTxtDensity", nullptr}, kT189, 4, 144},
    {{"ChkBlankRatio_op", nullptr}, kT190, 2, 144},
    {{"SelectViewName", nullptr}, kT191, 8, 240},
    {{"PaperProFileViewName", nullptr}, kT192, 9, 240},
    {{"PaperProFileNoSet", nullptr}, kT193, 1, 144},
    {{"PaperProfile_Dir", nullptr}, kT194, 4, 144},
    {{"PaperProFile_UserPaper", nullptr}, kT195, 2, 144},
    {{"PaperSize_NoSetting", nullptr}, kT196, 1, 144},
    {{"Viewmark", nullptr}, kT197, 1, 144},
    {{"MediaTypeList_PaperPrf", nullptr}, kT198, 1, 144},
    {{"CenterStapleCount", nullptr}, kT199, 2, 144},
    {{"TrimPostion", nullptr}, kT200, 3, 144},
    {{"Slit_cb", nullptr}, kT201, 2, 144},
    {{"CreaseSide", nullptr}, kT202, 2, 144},
    {{"Crease_cb", nullptr}, kT203, 4, 144},
    {{"PBCoverCreaseSide", nullptr}, kT204, 3, 144},
    {{nullptr, nullptr}, kT205, 2, 144},
};
// Counts the entries, 206 now, so the lookups follow when one is added. The override array in the
// lookup code has 256 slots; an entry past that still works but cannot have its rows replaced.
const size_t cVocabTables = sizeof kVocabTables / sizeof kVocabTables[0];
