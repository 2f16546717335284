// The printer's resident font families as the library lists them: number, name and character
// set in resource order, for the tests of the list and of the resources behind it.
#pragma once

namespace fontlib {

// A compile-time table of 32 families and a test for the fixed-pitch ones among them, tied
// together only by position. A family's number is its row's index plus one, so a row added,
// removed or moved shifts the numbers after it, and the numbers written out in the pitch test have
// to follow.
struct FamilyRow {
    const char* name;
    int charSet;
    // The spaces count. A name is padded to 16 characters, as in "Arial       BdIt" (5 letters, 7
    // spaces, 4 letters), and some styles add a suffix after the sixteenth: "Coronet" padded to 16
    // and then " B", "  I" or " BI" makes 18 or 19.
    const char* pclNames[4];   // regular, bold, italic, bold italic
};

// The fixed bound turns a 33rd row into a compile error, but a missing row would compile and leave
// a null name at the end. The PCL names are not unique: ITC Zapf Chancery has the same name for
// regular and italic, and another for bold and bold italic, so a name alone does not tell the
// style.
inline constexpr FamilyRow kFamilies[32] = {
    {"ITC AvantGarde Book", 0, {"ITCAvantGard  Bk", "ITCAvantGard  Db", "ITCAvantGardBkOb", "ITCAvantGardDbOb"}},
    {"Albertus Extra", 0, {"Albertus      Xb", "Albertus      Xb B", "Albertus      Xb  I", "Albertus      Xb BI"}},
    {"Albertus Medium", 0, {"Albertus      Md", "Albertus      Md B", "Albertus      Md  I", "Albertus      Md BI"}},
    {"Antique Olive", 0, {"AntiqOlive      ", "AntiqOlive    Bd", "AntiqOlive    It", "AntiqOlive    Bd BI"}},
    {"Arial", 0, {"Arial           ", "Arial         Bd", "Arial         It", "Arial       BdIt"}},
    {"ITC Bookman Light", 0, {"ITCBookman    Lt", "ITCBookman    Db", "ITCBookman  LtIt", "ITCBookman  DbIt"}},
    {"Clarendon Condensed", 0, {"Clarendon   CdBd", "Clarendon   CdBd B", "Clarendon   CdBd  I", "Clarendon   CdBd BI"}},
    {"CG Omega", 0, {"CG Omega        ", "CG Omega      Bd", "CG Omega      It", "CG Omega    BdIt"}},
    {"CG Times", 0, {"CG Times        ", "CG Times      Bd", "CG Times      It", "CG Times    BdIt"}},
    {"Coronet", 0, {"Coronet         ", "Coronet          B", "Coronet           I", "Coronet          BI"}},
    {"Courier", 0, {"Courier         ", "Courier       Bd", "Courier       It", "Courier     BdIt"}},
    {"Courier PS", 0, {"CourierPS       ", "CourierPS     Bd", "CourierPS     Ob", "CourierPS   BdOb"}},
    {"Garamond", 0, {"Garamond Antiqua", "Garamond     Hlb", "Garamond    Krsv", "Garamond KrsvHlb"}},
    {"Helvetica", 0, {"Helvetica       ", "Helvetica     Bd", "Helvetica     Ob", "Helvetica   BdOb"}},
    {"Helvetica Narrow", 0, {"Helvetica     Nr", "Helvetica   NrBd", "Helvetica   NrOb", "Helvetica NrBdOb"}},
    {"Letter Gothic", 0, {"LetterGothic    ", "LetterGothic  Bd", "LetterGothic  It", "LetterGothic  It B"}},
    {"Marigold", 0, {"Marigold        ", "Marigold         B", "Marigold          I", "Marigold         BI"}},
    {"New Century Schoolbook", 0, {"NwCentSchlbk Rmn", "NwCentSchlbk  Bd", "NwCentSchlbk  It", "NwCentSchlbkBdIt"}},
    {"Palatino", 0, {"Palatino     Rmn", "Palatino      Bd", "Palatino      It", "Palatino    BdIt"}},
    {"Symbol", 2, {"Symbol          ", "Symbol           B", "Symbol            I", "Symbol           BI"}},
    {"Symbol PS", 2, {"SymbolPS        ", "SymbolPS         B", "SymbolPS          I", "SymbolPS         BI"}},
    {"Times", 0, {"Times        Rmn", "Times         Bd", "Times         It", "Times       BdIt"}},
    {"Times New Roman", 0, {"TimesNewRmn     ", "TimesNewRmn   Bd", "TimesNewRmn   It", "TimesNewRmn BdIt"}},
    {"Univers", 0, {"Univers       Md", "Univers       Bd", "Univers     MdIt", "Univers     BdIt"}},
    {"Univers Condensed", 0, {"Univers     CdMd", "Univers     CdBd", "Univers   CdMdIt", "Univers   CdBdIt"}},
    {"Wingdings", 2, {"Wingdings       ", "Wingdings        B", "Wingdings         I", "Wingdings        BI"}},
    {"ITC Zapf Chancery", 0, {"ZapfChanceryMdIt", "ZapfChanceryMdIt B", "ZapfChanceryMdIt", "ZapfChanceryMdIt B"}},
    {"ITC Zapf Dingbats", 2, {"ZapfDingbats    ", "ZapfDingbats     B", "ZapfDingbats      I", "ZapfDingbats     BI"}},
    {"HGGothic-Bold", 128, {"HGGothicB       ", "HGGothicB        B", "HGGothicB         I", "HGGothicB        BI"}},
    {"HGPGothic-Bold", 128, {"HGPGothicB      ", "HGPGothicB       B", "HGPGothicB        I", "HGPGothicB       BI"}},
    {"HGMincho-Light", 128, {"HGMinchoL       ", "HGMinchoL        B", "HGMinchoL         I", "HGMinchoL        BI"}},
    {"HGPMincho-Light", 128, {"HGPMinchoL      ", "HGPMinchoL       B", "HGPMinchoL        I", "HGPMinchoL       BI"}},
};

// Takes the number counted from 1, not the index: 11 is Courier (kFamilies[10]), 12 Courier PS, 16
// Letter Gothic, 29 HGGothic-Bold and 31 HGMincho-Light. Given an index instead, it would answer
// false for Courier at 10 and true for Garamond at 12. A number outside 1 to 32 is simply false.
inline constexpr bool is_fixed_pitch(int family) {
    return family == 11 || family == 12 || family == 16 || family == 29 || family == 31;
}

}  // namespace fontlib
