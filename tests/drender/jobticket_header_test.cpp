// The PJL job header as the builder writes it: the entries of the test command file write their own names,
// so a header reads as the builder's choices for the job, the model and the values the dialogs sent.
#include "header_fixture.h"

using namespace header_test;

// A default job of the sample model over the file of every entry: the rows in file order, each writing
// the options its rule chooses, and the embedded, colour and unknown rows nothing or their whole-page option.
// The colour, paper, finishing and stamp rows between the colour adjustment and NonUI2 have their own traces.
TEST_F(HeaderTest, EveryEntryInFileOrder) {
    // Language id 0x409 is US English, and it puts DrvLanguageEnglishUSA into the tail below. A
    // country without a language, such as 4, would leave that option out of the NonUI2 row.
    Model()->nCountry = 0x409;
    const std::string trace = Trace();
    const std::string tail = "NonUI2 OsType64bit\nNonUI2 DrvVersion\nNonUI2 DrvLanguageEnglishUSA\nNonUI2 EnterLang\n";
    // The assert must come before the substr: with a trace shorter than the tail the unsigned
    // subtraction would wrap, and substr would throw instead of giving a readable failure.
    ASSERT_GE(trace.size(), tail.size());
    EXPECT_EQ(trace.substr(trace.size() - tail.size()), tail);
    const std::string head =
              "NonUI1 StartJob\nNonUI1 Comment\nNonUI1 UserName\nNonUI1 QXCOE\nNonUI1 DriverJobId\n"
              "NonUI1 StringCodeSet\nNonUI1 DateStamp\n"
              "JobName JobNameAuto\n"
              "QxDriver QxDriver\n"
              "HostName HostName\n"
              "UserAuthentication UserAuthenticationOFF\n"
              "AccessNumber AccessNumber\n"
              "EmailNotify EmailNotifyOFF\n"
              "JobRetention NormalPrint\n"
              "OutputMethod NormalPrint\n"
              "@PJL SET HEADERPAGE = OFF\n"
              "ColAdj_Brightness ColAdj_Brightness\nColAdj_Contrast ColAdj_Contrast\n"
              "ColAdj_Saturation ColAdj_Saturation\nColAdj_Cyan ColAdj_Cyan\nColAdj_Magenta ColAdj_Magenta\n"
              "ColAdj_Yellow ColAdj_Yellow\nColAdj_Black ColAdj_Black\n"
              "ColAdj_ColorMatchType CM_TypeAuto\nColAdj_PureBlack OT_Auto\nColAdj_Screen OT_ScreenAuto\n"
              "ColAdj_Smoothing OT_SmoothAuto\n";
    // Only the two ends of the trace are pinned here, so a row added in the middle of the command
    // file does not disturb this test. No size check is needed, because substr cuts its count down
    // to what is there.
    EXPECT_EQ(trace.substr(0, head.size()), head);
}

TEST_F(HeaderTest, IdentificationRules) {
    // An empty options text means that the row ran through the builder and wrote nothing. Country
    // 0 in the first two cases has no bearing on the result, since only the QxDriver row is read
    // there.
    struct Case { const char* what; LONG qxVersion; LONG country; const char* row; const char* options; };
    // The two language cases show both ways of matching: 7 is found as a primary id by itself,
    // while 0x816 is found as the whole id. The low ten bits of 0x816 are 0x16, Portuguese in
    // general, so the full value is what selects the _pt option.
    const Case kCases[] = {
        {"PJL version 1 leaves out the driver line", 1, 0, "QxDriver", ""},
        {"other versions write it", 2, 0, "QxDriver", "QxDriver"},
        {"a primary language id", 0, 7, "NonUI2", "OsType64bit DrvVersion DrvLanguageGerman EnterLang"},
        {"a whole language id", 0, 0x816, "NonUI2", "OsType64bit DrvVersion DrvLanguagePortuguese_pt EnterLang"},
        {"country 4 has no language", 0, 4, "NonUI2", "OsType64bit DrvVersion EnterLang"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Model()->QXPJLVer = c.qxVersion;
        Model()->nCountry = c.country;
        EXPECT_EQ(Options(c.row), c.options);
    }
}

TEST_F(HeaderTest, AuthenticatedUsers) {
    // The blocks below share one job, model and device option. A value set in one block is still
    // in force in the next unless it is set back, so their order matters.
    Model()->UserAuthentication_M = 1;
    {
        SCOPED_TRACE("authenticated user with the engine server");
        // The rename gives the device option a value that Select can then find under the new name.
        // It has to end with this block, because the next block starts from DevUserAuthentic_On
        // again.
        RenamedValue engine("DevUserAuthentication", "DevUserAuthentic_On", "DevUserAuthentic_Engin");
        Select("DevUserAuthentication", "DevUserAuthentic_Engin");
        Oem().nUserAuthKind = 1;
        EXPECT_EQ(Options("UserAuthentication"),
                  "RecipientUser RecipientUserName RecipientPassword UserAuthSVType_None");
        SCOPED_TRACE("hardened: the password stays home");
        Model()->HardSecurityMode = 1;
        const WORD on = 1;
        // Hardening takes two switches, the model's HardSecurityMode and this two-byte word in the
        // device option block. With both at 1, RecipientPassword disappears while the user name
        // stays.
        std::memcpy(DevOption() + 15240, &on, 2);
        EXPECT_EQ(Options("UserAuthentication"), "RecipientUser RecipientUserName UserAuthSVType_None");
        // Only the device word is cleared and HardSecurityMode stays 1. The general server block
        // therefore expects the password again, which it would not get if the word were left set.
        std::memset(DevOption() + 15240, 0, 2);
    }
    {
        SCOPED_TRACE("authenticated user with a general server");
        RenamedValue general("DevUserAuthentication", "DevUserAuthentic_On", "DevUserAuthentic_GeneralSV");
        Select("DevUserAuthentication", "DevUserAuthentic_GeneralSV");
        EXPECT_EQ(Options("UserAuthentication"),
                  "RecipientUser RecipientUserName RecipientPassword UserAuthSVType_Numb ServerSetting");
    }
    {
        SCOPED_TRACE("public user");
        // The kind alone turns the recipient options into the public ones: 1 gave RecipientUser
        // above, 0 gives PublicUser. The device word is still zero at this point, so the public
        // password is written as well.
        Oem().nUserAuthKind = 0;
        EXPECT_EQ(Options("UserAuthentication"), "PublicUser PublicUserPassword UserAuthSVType_None");
        Model()->HardSecurityMode = 1;
        const WORD on = 1;
        std::memcpy(DevOption() + 15240, &on, 2);
        EXPECT_EQ(Options("UserAuthentication"), "PublicUser UserAuthSVType_None");
        SCOPED_TRACE("the model's switch alone does not harden");
        std::memset(DevOption() + 15240, 0, 2);
        EXPECT_EQ(Options("UserAuthentication"), "PublicUser PublicUserPassword UserAuthSVType_None");
        Model()->HardSecurityMode = 0;
    }
    {
        SCOPED_TRACE("authentication disabled by the device");
        Select("DevUserAuthentication", "DevUserAuthentic_Dis");
        EXPECT_EQ(Options("UserAuthentication"), "UserAuthenticationOFF");
        // With output method 9, the one that writes WaitMode, the row is silent even though the
        // device still has authentication disabled. So the OFF option depends on the job's method
        // as well as on the device.
        Oem().nOutputMethod = 9;
        EXPECT_EQ(Options("UserAuthentication"), "");
    }
    {
        SCOPED_TRACE("an interim server the model does not take");
        InterimUser();
        // The setting is cleared after InterimUser so that nothing done by that call can put it
        // back.
        Model()->InterimAuthenticSetting = 0;
        // Method 9 from the block above would make the row empty, as just shown, and would hide
        // the fallback to UserAuthenticationOFF that is checked here.
        Oem().nOutputMethod = 0;
        EXPECT_EQ(Options("UserAuthentication"), "UserAuthenticationOFF");
    }
}

// Three controls, one of each value kind, the date and time with its zone.
TEST_F(HeaderTest, InterimControlsAsTheServerAsked) {
    // In the expected text, type 1 writes a string, type 3 a toggle, and type 4 a date or time
    // whose parts depend on the second number; kind 4 writes year to minute and both zone parts.
    // Each control starts with its id and type, and the screen id comes once, after the last
    // control.
    InterimUser();
    SetControlCount(3);
    SetControl(0, 1);
    SetControl(1, 4, 4);
    SetControl(2, 3);
    EXPECT_EQ(Options("UserAuthentication"),
              "RecipientUser Interim_SelectType_Flex Interim_ControlCount "
              "Interim_ControlID Interim_ControlType Interim_String "
              "Interim_ControlID Interim_ControlType Interim_Year Interim_Month Interim_Day Interim_Hour "
              "Interim_Minute Interim_TimeZoneHour Interim_TimeZoneMinute "
              "Interim_ControlID Interim_ControlType Interim_Toggle Interim_ScreenID");
    // The running control index is kept in the device structure, not in a local. After three
    // controls it stands at 3, one past the last index written.
    EXPECT_EQ(P()->iInterimControl, 3);
}

TEST_F(HeaderTest, InterimCountsAreHeldToTheBlock) {
    InterimUser();
    struct Case { SHORT count; int controls; };
    // The block holds ten controls. A count of 12 is cut to 10, exactly 10 passes unchanged, and a
    // negative count such as -3 is treated as none instead of turning into a large unsigned
    // number.
    const Case kCases[] = {{12, 10}, {10, 10}, {1, 1}, {0, 0}, {-3, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.count);
        SetControlCount(c.count);
        const std::string o = Options("UserAuthentication");
        EXPECT_EQ(Count(o, "Interim_ControlID"), size_t(c.controls)) << o;
        // With no controls the frame remains: the selection type, the count and the screen id are
        // still written, with nothing between them.
        if (c.controls == 0) {
            EXPECT_EQ(o, "RecipientUser Interim_SelectType_Flex Interim_ControlCount Interim_ScreenID");
        }
    }
    // Unknown control types and date-time kinds write their identification only.
    SetControlCount(2);
    SetControl(0, 77);
    SetControl(1, 4, 9);
    EXPECT_EQ(Options("UserAuthentication"),
              "RecipientUser Interim_SelectType_Flex Interim_ControlCount Interim_ControlID Interim_ControlType "
              "Interim_ControlID Interim_ControlType Interim_ScreenID");
}

TEST_F(HeaderTest, OutputMethodsAndJobRetention) {
    // This switch adds SecurePrintId to the secure print case below; BoxSave 2 adds the box and
    // folder names and the folder password to the box cases.
    Model()->SecurePrintId = 1;
    Model()->BoxSave = 2;
    // The four texts are what four different rows write for the same method, so one case shows how
    // the rows share out the work.
    struct Case { BYTE method; const char* retention; const char* output; const char* box; const char* hdd; };
    // JobRetention answers for methods 0 to 6, OutputMethod for 7 and up, and both answer for 0
    // and 3. Box details go with 7, 8 and 19 to 21, disk details with 15, 16 and 22 to 24. Method
    // 5 says SaveBox yet writes no box details. Methods 17, 18, 25 and 255 write nothing in these
    // rows.
    const Case kCases[] = {
        {0, "NormalPrint", "NormalPrint", "", ""},
        {1, "StoreJob", "", "", ""},
        {2, "PrintHold", "", "", ""},
        {3, "SecurePrint", "SecurePrint SecurePrintId SecPassword", "", ""},
        {4, "ProofPrint", "", "", ""},
        {5, "SaveBox", "", "", ""},
        {6, "SaveBoxAndPrint", "", "", ""},
        {7, "", "SaveBox", "BoxNum BoxFileName BoxName BoxFolderName BoxFolderPassword", ""},
        {8, "", "SaveBoxAndPrint", "BoxNum BoxFileName BoxName BoxFolderName BoxFolderPassword", ""},
        {9, "", "WaitMode", "", ""},
        {10, "", "ProofAndPrint", "", ""},
        {11, "", "TouchAndPrint", "", ""},
        {12, "", "ProofAndPrint_1stSheet", "", ""},
        {13, "", "HoldPrint", "", ""},
        {14, "", "SpoolPrint", "", ""},
        {15, "", "SaveHDD", "", "HDDEngine"},
        {16, "", "SaveHDDAndPrint", "", "HDDEngine"},
        {17, "", "", "", ""},
        {18, "", "", "", ""},
        {19, "", "SaveBoxAndPrint_ProofPrn", "BoxNum BoxFileName BoxName BoxFolderName BoxFolderPassword", ""},
        {20, "", "SaveBoxAndPrint_ProofPrn1st", "BoxNum BoxFileName BoxName BoxFolderName BoxFolderPassword", ""},
        {21, "", "SaveBoxAndPrint_WaitMode", "BoxNum BoxFileName BoxName BoxFolderName BoxFolderPassword", ""},
        {22, "", "SaveHDDAndPrint_ProofPrn", "", "HDDEngine"},
        {23, "", "SaveHDDAndPrint_ProofPrn1st", "", "HDDEngine"},
        {24, "", "SaveHDDAndPrint_WaitMode", "", "HDDEngine"},
        {25, "", "", "", ""},
        {255, "", "", "", ""},
    };
    for (const Case& c : kCases) {
        // The cast makes the trace print a number; a BYTE would be streamed as a character.
        SCOPED_TRACE(int(c.method));
        Oem().nOutputMethod = c.method;
        EXPECT_EQ(Options("JobRetention"), c.retention);
        EXPECT_EQ(Options("OutputMethod"), c.output);
        EXPECT_EQ(Options("BoxHold"), c.box);
        EXPECT_EQ(Options("HDDSave"), c.hdd);
    }
    Oem().nOutputMethod = 7;
    // BoxSave 1 keeps just the box number and file name, where 2 gave all five options for the
    // same method 7.
    Model()->BoxSave = 1;
    EXPECT_EQ(Options("BoxHold"), "BoxNum BoxFileName");
    Oem().nOutputMethod = 16;
    // The method is still a disk one, and bHDDSave picks which of the two disk options is written:
    // 0 gave HDDEngine in the table, 1 gives HDDController.
    Oem().bHDDSave = 1;
    EXPECT_EQ(Options("HDDSave"), "HDDController");
}

// The model's fixed settings force secure print over the job's choice, and a hardened printer gets no password.
TEST_F(HeaderTest, ForcedSecurePrintInHardenedMode) {
    Model()->FixSecurePrint = 1;
    Model()->SecurePrintId = 1;
    Model()->HardSecurityMode = 1;
    const WORD on = 1;
    // The model flag FixSecurePrint has its counterpart in this device option word, as
    // HardSecurityMode has in the word at 15240. The test sets both members of both pairs.
    std::memcpy(DevOption() + devmodel::kDevOptionFixSecurePrintAt, &on, 2);
    std::memcpy(DevOption() + 15240, &on, 2);
    Oem().nOutputMethod = 0;
    EXPECT_EQ(Options("JobRetention"), "SecurePrint");
    // Building the JobRetention row changes the job itself: method 0 is overwritten with 3. The
    // check of the OutputMethod row below relies on that, so the two must stay in this order.
    EXPECT_EQ(Oem().nOutputMethod, 3);
    // The same method 3 also gave SecPassword in the unhardened table; here the id is written and
    // the password is left out.
    EXPECT_EQ(Options("OutputMethod"), "SecurePrint SecurePrintId");
}

TEST_F(HeaderTest, AccountEmailAndAccessNumber) {
    // The sample's machine tracks no accounts until its device option says so.
    EXPECT_EQ(Options("AccountTrack"), "");
    Select("DevAccountTrack", "DevAccountTrack_Ena");
    EXPECT_EQ(Options("AccountTrack"), "DepartmentName DepartmentPassword");
    // With account tracking set, MultiDepartmentMng decides whether the access number is written:
    // 0 keeps the AccessNumber option, 1 drops it.
    Model()->AccountTrackSetting = 1;
    Model()->MultiDepartmentMng = 0;
    EXPECT_EQ(Options("AccessNumber"), "AccessNumber");
    Model()->MultiDepartmentMng = 1;
    EXPECT_EQ(Options("AccessNumber"), "");
    Oem().bEmailNotifyOn = 1;
    EXPECT_EQ(Options("EmailNotify"), "EmailNotifyON");
}

TEST_F(HeaderTest, HeaderPageLines) {
    struct Case { BYTE on; SHORT tray; const char* lines; };
    // In the TRAY cases the number is the value less 256, so 257 gives TRAY1 and 256 gives TRAY0.
    // The values 7 and 4 have words of their own, and 999 falls to FEEDER instead of a tray
    // number. When the page is off, the tray is ignored and no tray line appears.
    const Case kCases[] = {
        {0, 257, "@PJL SET HEADERPAGE = OFF\r\n"},
        {1, 257, "@PJL SET HEADERPAGE = ON\r\n@PJL SET HEADERPAGETRAY = TRAY1\r\n"},
        {1, 256, "@PJL SET HEADERPAGE = ON\r\n@PJL SET HEADERPAGETRAY = TRAY0\r\n"},
        {1, 7, "@PJL SET HEADERPAGE = ON\r\n@PJL SET HEADERPAGETRAY = AUTO\r\n"},
        {1, 4, "@PJL SET HEADERPAGE = ON\r\n@PJL SET HEADERPAGETRAY = MANUALFEED\r\n"},
        {1, 999, "@PJL SET HEADERPAGE = ON\r\n@PJL SET HEADERPAGETRAY = FEEDER\r\n"},
    };
    // Both rows are in the file, yet together they give a single set of lines. The option is
    // called Default in both, so the texts expected below come from the builder, not from an
    // option name.
    CommandFolder f(Rows({{"BannerPage", "Default"}, {"WithHeaderPage", "Default"}}));
    Use(f.dir);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tray);
        Oem().bBannerPage = c.on;
        Oem().nBannerPageTray = c.tray;
        // Build returns the header bytes with their CR LF line ends, which the traces in the other
        // tests show as a plain newline.
        EXPECT_EQ(Build(), c.lines);
    }
}

// Names are matched whole and with their letter case, in file order, and a repeated row is applied again.
TEST_F(HeaderTest, RowsAreWalkedInFileOrder) {
    {
        // The next two files hold the same two rows in opposite order and the output follows, so
        // the order comes from the file and not from a list in the builder.
        CommandFolder f(Rows({{"OutputMethod", "NormalPrint"}, {"JobRetention", "NormalPrint"}}));
        Use(f.dir);
        EXPECT_EQ(Trace(), "OutputMethod NormalPrint\nJobRetention NormalPrint\n");
    }
    {
        CommandFolder f(Rows({{"JobRetention", "NormalPrint"}, {"OutputMethod", "NormalPrint"}}));
        Use(f.dir);
        EXPECT_EQ(Trace(), "JobRetention NormalPrint\nOutputMethod NormalPrint\n");
    }
    {
        // Of the four rows two write: "jobname" fails on letter case and "Unknown" matches no
        // rule. In the third row the "Other" option is passed over, because the rule chooses
        // JobNameAuto alone.
        CommandFolder f(Rows({{"jobname", "JobNameAuto"}, {"JobName", "JobNameAuto"}, {"JobName", "Other JobNameAuto"},
                              {"Unknown", "JobNameAuto"}}));
        Use(f.dir);
        EXPECT_EQ(Trace(), "JobName JobNameAuto\nJobName JobNameAuto\n");
    }
    {
        SCOPED_TRACE("a file without a start table writes no header");
        // The file is valid but has just the end section. The builder then has to return an empty
        // text without failing.
        CommandFolder f("section PJL_EndCommand commands\n    command Trailer\n        EndJob = \"@PJL EOJ\\r\\n\"\n");
        // The folder has to be set before LoadCommandFile, which reads from it.
        SetCommandFileFolderForTest(core_test::Widen(f.dir).c_str());
        LoadCommandFile(P());
        EXPECT_EQ(Build(), "");
    }
}

// Embeded_n runs handler n by the low eight bits of n; handler 1 needs the per-page list switched on.
TEST_F(HeaderTest, EmbeddedRowsByNumber) {
    // Numbers 2, 257 and 1 write; 257 is 0x101, whose low eight bits are 1, so it runs the same
    // handler as Embeded_1. The rows numbered 11, 0 and 3 and the one without a number write
    // nothing.
    CommandFolder f(Rows({{"Embeded_2", "PerPageSet"}, {"Embeded_11", "PerPageSet"}, {"Embeded_0", "PerPageSet"},
                          {"Embeded", "PerPageSet"}, {"Embeded_3", "PerPageSet"}, {"Embeded_257", "PerPageSet"},
                          {"Embeded_1", "PerPageSet"}}));
    Use(f.dir);
    SetRows(1, 1);
    EXPECT_EQ(Trace(), "Embeded_2 PerPageSet\nEmbeded_257 PerPageSet\nEmbeded_1 PerPageSet\n");
    Oem().CoverMFP.bUsePerPageSet = 0;
    // A handler with nothing to do leaves the per-page state as it found it.
    P()->jobTicket.pPerPageList = list_;
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(P()->jobTicket.pPerPageList, list_);
    // The planted pointer is taken out again by hand, since the handlers have just been shown to
    // leave it alone.
    P()->jobTicket.pPerPageList = nullptr;
}

// Each entry's "PerPageSet" sees that entry's values; the working copies are gone afterwards.
TEST_F(HeaderTest, PerPageSettingsForEachEntry) {
    CommandFolder f(R"(section PJL_StartCommand commands
    command Embeded_1
        PerPageSet = "@PJL COMMENT PerPageSet %s{(PPSInsertPage),-1,,}\r\n"
        PerPageListOutPaperSize = "@PJL COMMENT OutPaperSize %s{(PerPageListOutPaperSize),-1,,}\r\n"
        PPSOutPaperSizeUserPaper = "@PJL COMMENT UserPaper\r\n"
    command PPSInsertPage
        PPSInsertPage = "@PJL COMMENT Insert %s{(PPSInsertPage),-1,,}\r\n"
    command PPSUserMediaName
        PPSUserMediaName = "@PJL COMMENT UserMedia\r\n"
    command PPSUserMediaName
        PPSUserMediaName = "@PJL COMMENT UserMediaAgain\r\n"
)");
    Use(f.dir);
    // The three entries differ on purpose. Entry 0 has insert count 1 and the user paper size,
    // entry 1 has count 4 and user media, and entry 2 has count 2 on tab paper.
    ISPageListData* rows = SetRows(3, 3);
    const SHORT inserts[] = {1, 4, 2};
    // The insert count is the first two-byte word of the dialog data and the user media flag the
    // second, hence the offset of 2 further down. memcpy is used because the field is a plain byte
    // array.
    for (int i = 0; i < 3; ++i) std::memcpy(rows[i].abDialogData, &inserts[i], 2);
    rows[2].fgUseTabPaper = 1;
    const SHORT user = 1;
    std::memcpy(rows[1].abDialogData + 2, &user, 2);
    // Size 256 makes entry 0 take the UserPaper option in place of the OutPaperSize line that the
    // other two write.
    rows[0].nOutPaperSize = 256;
    Model()->PPS_InsertPage = 1;
    Model()->PPS_OutPaperSize = 1;
    // The lines are grouped by entry. The PPSInsertPage and PPSUserMediaName rows are pulled in
    // between an entry's PerPageSet and its paper size, and both rows of the same name run. Just
    // entry 1, with count 4, gets the Insert line.
    EXPECT_EQ(Trace(),
              "PerPageSet 1\nUserPaper\n"
              "PerPageSet 4\nInsert 4\nUserMedia\nUserMediaAgain\nOutPaperSize THRU\n"
              "PerPageSet 2\nOutPaperSize THRU\n");
    // All three fields are working state that lives while the header is built; a pointer left here
    // would outlast the list it describes.
    EXPECT_EQ(P()->jobTicket.pPerPageList, nullptr);
    EXPECT_EQ(P()->jobTicket.apszPageRanges, nullptr);
    EXPECT_EQ(P()->jobTicket.anPerPageMode, nullptr);
}

// The row count arrives by escape: no more rows than the model's list can hold are read.
TEST_F(HeaderTest, PerPageCountsAreHeldToTheModelsList) {
    CommandFolder f(Rows({{"Embeded_2", "PerPageSet"}}));
    Use(f.dir);
    Model()->PPS_LVEditLines = 20;
    // There are 20 real rows but the claimed count is close to the top of 32 bits. A loop that
    // believed it would run far past the array.
    ISPageListData* rows = SetRows(20, 0xFFFFFFF0u);
    // The tab sheet sits in the last row the limit allows, so a limit one too small would miss it.
    // The value 2 also shows that the answer is 1 for a nonzero flag, not the flag itself.
    rows[19].fgUseTabPaper = 2;
    EXPECT_EQ(Count(Trace(), "PerPageSet"), 20u);
    EXPECT_EQ(JobUsesTabPaper(P()), 1);
    rows[19].fgUseTabPaper = 0;
    EXPECT_EQ(JobUsesTabPaper(P()), 0);
    P()->pInterSheetList = nullptr;
    EXPECT_EQ(JobUsesTabPaper(P()), 0);
}

TEST_F(HeaderTest, ColourAdjustmentByMatchSettings) {
    Model()->ColAdj_Smoothing = 1;
    // This is a reference into the job's settings, so the writes through it, including the match
    // setting changed in the loop, are what the builder reads.
    auto& c = Oem().ColorAdjustMFP;
    // The whole-page values differ from the per-object ones so that a mix-up shows. Type 2 becomes
    // CM_TypePhoto under setting 0, while 1, 3 and 0 become Vivid1, Color2 and Auto3 under setting
    // 1. The digit names the object: 1 text, 2 photo, 3 the EachEtcType2 group.
    c.MatchAll.nType = 2;
    c.EachText.Match.nType = 1;
    c.EachPhoto.Match.nType = 3;
    c.EachEtcType2.Match.nType = 0;
    c.OthersAll.nSmoothing = 4;
    c.EachPhoto.Others.nSmoothing = 1;
    c.EachEtcType2.Others.nSmoothing = 3;
    c.EachText.Others.nPureBlack = 2;
    c.EachPhoto.Others.nScreen = 3;
    struct Case { BYTE m; const char* row; const char* options; };
    // Setting 2 is a mixture: brightness is split into three objects as under 1, cyan stays single
    // as under 0, and the match type, screen and smoothing rows write nothing. Smoothing has no
    // text option, so its list starts with the digit 2.
    const Case kCases[] = {
        {0, "ColAdj_Brightness", "ColAdj_Brightness"},
        {1, "ColAdj_Brightness", "ColAdj_BrightnessText ColAdj_BrightnessPhoto ColAdj_BrightnessGraph"},
        {2, "ColAdj_Brightness", "ColAdj_BrightnessText ColAdj_BrightnessPhoto ColAdj_BrightnessGraph"},
        {1, "ColAdj_Saturation", "ColAdj_SaturationText ColAdj_SaturationPhoto ColAdj_SaturationGraph"},
        {0, "ColAdj_Cyan", "ColAdj_Cyan"},
        {1, "ColAdj_Cyan", "ColAdj_CyanText ColAdj_CyanPhoto ColAdj_CyanGraph"},
        {2, "ColAdj_Cyan", "ColAdj_Cyan"},
        {1, "ColAdj_Black", "ColAdj_BlackText ColAdj_BlackPhoto ColAdj_BlackGraph"},
        {0, "ColAdj_ColorMatchType", "CM_TypePhoto"},
        {1, "ColAdj_ColorMatchType", "CM_TypeVivid1 CM_TypeColor2 CM_TypeAuto3"},
        {2, "ColAdj_ColorMatchType", ""},
        {1, "ColAdj_PureBlack", "OT_PureBlack_ON1 OT_Auto2 OT_Auto3"},
        {1, "ColAdj_Screen", "OT_ScreenAuto1 OT_ScreenHiRes2 OT_ScreenAuto3"},
        {2, "ColAdj_Screen", ""},
        {0, "ColAdj_Smoothing", "OT_SmoothLight"},
        {1, "ColAdj_Smoothing", "OT_Smooth_OFF2 OT_SmoothMedium3"},
        {2, "ColAdj_Smoothing", ""},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(std::string(k.row) + " " + std::to_string(k.m));
        c.nMatchSettings = k.m;
        EXPECT_EQ(Options(k.row), k.options);
    }
    // The model must offer smoothing at all: without the flag the row is empty even under setting
    // 1, which wrote two options above.
    Model()->ColAdj_Smoothing = 0;
    c.nMatchSettings = 1;
    EXPECT_EQ(Options("ColAdj_Smoothing"), "");
}

TEST(ColorSettingPairs, TheFirstExactKeyOrTheEndRecord) {
    // Record 3 stays all zero and ends the list. The search has no length argument, so a list
    // without such a record would have no end.
    devmodel::ColorCommand list[4] = {};
    std::strcpy(list[0].szKey, "Gloss");
    std::strcpy(list[0].szValue, "GlossOn");
    std::strcpy(list[1].szKey, "Toner");
    std::strcpy(list[2].szKey, "Toner");
    // Records 1 and 2 have the same key and the first one wins. A miss gives the index of the end
    // record, here 3, instead of a special error value.
    EXPECT_EQ(FindColorSettingPair(list, "Toner"), 1u);
    EXPECT_EQ(FindColorSettingPair(list, "toner"), 3u);
    EXPECT_EQ(FindColorSettingPair(list, "Missing"), 3u);
    // A caller can use the returned index without checking for a miss, because the end record
    // reads as an empty value.
    EXPECT_EQ(list[FindColorSettingPair(list, "Missing")].szValue[0], 0);
}

// The per-page line of a tray loaded with second-side thick paper, and its pre-printed and insert words.
TEST_F(HeaderTest, SpecialPerPageVariables) {
    // The sample names its media without the second-side kinds; one row is renamed for the test.
    devmodel::OptionItemB* thick = nullptr;
    // The callback returns true to go on and false to stop, so the walk ends at the first Thick2
    // row. The const is cast away because the test renames the key inside the model's own table.
    devmodel::ForEachRow(Model()->pMediaType, [&](const devmodel::OptionItemB& r) {
        if (std::strcmp(r.szKey, "Thick2") == 0) thick = const_cast<devmodel::OptionItemB*>(&r);
        return thick == nullptr;
    });
    ASSERT_NE(thick, nullptr);
    std::strcpy(thick->szKey, "Thick2_2nd");
    CommandFolder f(R"(section PJL_StartCommand commands
    command Embeded_2
        PerPageSet = "@PJL COMMENT %s{(PPSParam2),-1,,} %s{(PPSMediaPrePrinted),-1,,} %s{(PPSInsertPage),-1,,}\r\n"
    command Embeded_2
        PerPageSet = "@PJL COMMENT %s{API(PPSInsertPage),-1,,}\r\n"
)");
    Use(f.dir);
    ISPageListData* rows = SetRows(2, 2);
    const SHORT one = 1;
    std::memcpy(rows[0].abDialogData, &one, 2);
    std::u16string pages = u"1-2";
    // Just the characters are copied, without a terminator, so the rest of the field must already
    // be zero.
    std::memcpy(rows[0].szPageNumber, pages.data(), pages.size() * 2);
    pages = u"3";
    std::memcpy(rows[1].szPageNumber, pages.data(), pages.size() * 2);
    // Entry 0 takes tray 1 loaded with the thick paper, entry 1 the job's tray with plain paper.
    rows[0].nPrintType = rows[1].nPrintType = 1;
    rows[0].nPaperSource = 257;
    // The value 0x7FFF stands for the job's own tray. It resolves to nDefaultSource, 258, and so
    // entry 1 prints TRAY2.
    rows[1].nPaperSource = 0x7FFF;
    Oem().nDefaultSource = 258;
    // Each record pairs a tray value with the paper loaded in it: 257 with type 4 leads to THICK2,
    // and 258 with type 1 to NORMAL.
    Oem().PTInfoEach[0].nValue = 257;
    Oem().PTInfoEach[0].nPaperType2 = 4;
    Oem().PTInfoEach[1].nValue = 258;
    Oem().PTInfoEach[1].nPaperType2 = 1;
    const std::string t = Build();
    // A tab sheet on the same tray: the paper word names the tab, the tab word its bank's kind.
    rows[0].fgUseTabPaper = 1;
    const LONG kind = 3;
    // The tab bank's kind is a four-byte number at byte 16 of the tab settings, and 3 comes out as
    // TAB3. It is set after the first Build, which must still show NONE in that place.
    std::memcpy(list_->TabSettingData1 + 16, &kind, 4);
    const std::string tab = Build();
    // The model's key is put back as soon as both headers exist, ahead of the comparisons, which
    // work on the saved texts.
    std::strcpy(thick->szKey, "Thick2");
    EXPECT_EQ(tab.substr(0, tab.find("\r\n")),
              "@PJL COMMENT PRINT,LEFT,OFF,TRAY1,TAB,THICK2,NONE,OFF,TAB3,OFF,OFF,CONT,1-2 ON 1");
    // Print, binding, duplex, tray, paper, weight, colour, "OFF", tab, staple, punch, end and pages; then the
    // pre-printed word and the insert count, which stays even at 1.
    // The API form of these variables gives no value: the second row's commands are dropped.
    EXPECT_EQ(t,
              "@PJL COMMENT PRINT,LEFT,OFF,TRAY1,PAPER,THICK2,NONE,OFF,NONE,OFF,OFF,CONT,1-2 ON 1\r\n"
              "@PJL COMMENT PRINT,LEFT,OFF,TRAY2,PAPER,NORMAL,NONE,OFF,NONE,OFF,OFF,CONT,3 OFF 0\r\n");
}

// Random settings, per-page lists and interim blocks over the file of every entry: whatever the values,
// the header between a job's UEL and its stream is well-formed PJL.
TEST_F(HeaderTest, RandomJobsGiveWellFormedHeaders) {
    // The fixed seed makes each run draw the same jobs, so a failing round can be repeated.
    std::mt19937 rng(28);
    for (int round = 0; round < 200; ++round) {
        BYTE* oem = reinterpret_cast<BYTE*>(&Oem());
        // These offsets get raw bytes from the whole range 0 to 255, including values outside what
        // the other tests use.
        for (DWORD at : {5971u, 12412u, 12414u, 13765u, 13770u, 13772u, 13783u, 13794u, 13807u, 17160u, 17420u})
            oem[at] = BYTE(rng());
        // The count runs from -5 to 24, so it falls on both sides of the 0 to 10 that the interim
        // block can hold. Control types up to 11 and kinds up to 5 take in some of the unknown
        // ones too.
        SetControlCount(SHORT(rng() % 30) - 5);
        for (int i = 0; i < 10; ++i) SetControl(i, BYTE(rng() % 12), BYTE(rng() % 6));
        const DWORD n = rng() % 4;
        // With n at 0 the list is empty, and the loop below does not touch the returned pointer.
        ISPageListData* rows = SetRows(n, n);
        for (DWORD i = 0; i < n; ++i) {
            const SHORT insert = SHORT(rng() % 5);
            std::memcpy(rows[i].abDialogData, &insert, 2);
            rows[i].fgUseTabPaper = LONG(rng() % 3);
        }
        Oem().CoverMFP.bUsePerPageSet = BYTE(rng() % 2);
        const std::string header = Build();
        // The header is not a job by itself, so it is wrapped in the opening UEL and JOB line, a
        // language switch with a bare PCL XL stream header, and the closing EOJ. An unbalanced
        // quote or stray line in the header then shows as a fault of the whole job.
        const std::string job = "\x1B%-12345X@PJL JOB\r\n" + header +
                                "@PJL ENTER LANGUAGE = PCLXL\r\n) HP-PCL XL;2;1;\n\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X";
        const pclxl::Report r = pclxl::check_job(reinterpret_cast<const uint8_t*>(job.data()), job.size());
        ASSERT_TRUE(r.ok) << r.text();
    }
}
