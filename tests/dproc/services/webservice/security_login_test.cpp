// Logins with a job's credentials against the device web-service stand-in, which logs what each
// login sent; the middle server's stored answers as an item list; the Verify buttons' test.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/device_query_fixture.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/services/webservice/trls_login.h"
#include "dproc/services/webservice/update_check.h"

namespace {

using namespace devicequery;

class LoginTest : public DeviceQueryTest {
protected:
    // One login as a holder runs it: a session, the update check (the capability), then the rules.
    BOOL login(BOOL printStart, BOOL middle)
    {
        // The cache is created before the session that is given it and deleted after the session's
        // cleanup; the order must stay this way round.
        TRLSCom* com = TRLSCom_Create();
        TRLSContext* ctx = CreateTRLSSession(5.0, com, "192.0.2.7");
        EXPECT_TRUE(ctx);
        // An ASSERT cannot be used in a function that returns a value, so the missing session is
        // handled by hand, and the cache is still released.
        if (!ctx) {
            TRLSCom_Delete(com);
            return FALSE;
        }
        EXPECT_TRUE(RunTRLSUpdateCheck(ctx, com, h_));
        // The log is emptied after the update check, so that what the tests read from it stems
        // from the login alone.
        clearLog_();
        const BOOL ok = LoginWithJobCredentials(printStart, ctx, h_, blk_.get(), dev_.get(), middle);
        TRLS_Cleanup(ctx);
        TRLSCom_Delete(com);
        return ok;
    }
    std::string login_line()
    {
        // Cuts the one line that starts at "TRLSLogin(" out of the log. The text "(no login)"
        // stands for a login that was not sent, so a table can expect it like any other line.
        const std::string l = log();
        const size_t at = l.find("TRLSLogin(");
        return at == std::string::npos ? "(no login)" : l.substr(at, l.find('\n', at) - at);
    }
    // A stored answer block: entries of (key, type, value), the count given apart so that it can lie.
    std::vector<BYTE> answers(std::initializer_list<std::tuple<const char*, BYTE, const char*>> entries, SHORT count)
    {
        std::vector<BYTE> b(kEntBytes, 0);
        std::memcpy(b.data() + kEntName, "Form", 4);
        std::memcpy(b.data() + kEntCount, &count, 2);
        std::memcpy(b.data() + kEntVersion, "v7", 2);
        int i = 0;
        for (auto& [key, type, value] : entries) {
            // An entry starts with its key in 32 bytes, followed by the type. The key is copied
            // without a terminator and relies on the zeroed block.
            BYTE* e = b.data() + kEntFirst + kEntBytesEach * i++;
            std::memcpy(e, key, std::strlen(key));
            e[32] = type;
            switch (type) {
            case 4: {
                // kind, then year, month, day, hour, minute, zone hours, zone minutes separated by '|'
                e[36] = BYTE(value[0] - '0');
                static constexpr WORD kAt[7][2] = {{37, 54}, {56, 74}, {76, 94}, {96, 114}, {116, 134}, {136, 154}, {156, 174}};
                // Skips the kind digit and the first '|', so "4|2024|3" leaves "2024|3".
                std::string rest(value + 2);
                for (int f = 0; f < 7; ++f) {
                    const size_t bar = rest.find('|');
                    const std::string part = rest.substr(0, bar);
                    PutCipherText(h_, part.c_str(), part.size() + 1, e + kAt[f][0], 17, e + kAt[f][1]);
                    // When the bars run out, the remaining fields are encrypted from an empty
                    // text, so a short value still fills all seven.
                    rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
                }
                break;
            }
            case 2: case 3: PutCipherText(h_, value, 17, e + 36, 17, e + 54); break;
            case 6: PutCipherText(h_, value, 33, e + 36, 33, e + 70); break;
            // Types 1, 5, 7, 9 and 10 share this layout: a cipher text of 401 bytes at 36 and its
            // length at 438.
            default: PutCipherText(h_, value, 401, e + 36, 401, e + 438); break;
            }
        }
        return b;
    }
    static std::vector<std::string> item_texts(const TRLSLoginItems* items)
    {
        std::vector<std::string> out;
        // The form text of the list is the block's version, "v7" in these tests, not its name
        // "Form". An item without values is shown as "(none)" to tell it from one with an empty
        // value.
        out.push_back(std::string("form=") + items->pszForm);
        for (int i = 0; i < items->nItems; ++i) {
            const TRLSLoginItem& it = items->items[i];
            out.push_back(std::string(it.pszKey) + "=" + (it.nValues ? it.apszValues[0] : "(none)"));
        }
        return out;
    }
};

TEST_F(LoginTest, RulesChooseTheCredentialsSent)
{
    struct Case {
        const char* what;
        BOOL printStart;
        BYTE userType;
        Auth auth;
        Track track;
        int anonymous;
        BOOL middle;
        BOOL serverSetting;
        const char* sent;
        BOOL result;
    };
    // At print start a public user sends only the account and its password; the kind is 2 with
    // authentication on and 0 with it off. At sheet time a device that allows anonymous login gets
    // one even for a recorded user. Without that permission a public user has nothing to send, and
    // the login fails without a call.
    const Case kCases[] = {
        {"public user at print start with account track", TRUE, 0, kAuthEngin, kTrackEna, 0, FALSE, FALSE,
         "TRLSLogin(h,kind=2,user=,pass=,dept=acct,deptpass=d-pw,server=0)", TRUE},
        {"user authentication off with account track at print start", TRUE, 0, kAuthDis, kTrackEna, 0, FALSE, FALSE,
         "TRLSLogin(h,kind=0,user=,pass=,dept=acct,deptpass=d-pw,server=0)", TRUE},
        {"recorded user at print start, server authentication", TRUE, 1, kAuthGeneralSV, kTrackDis, 0, FALSE, TRUE,
         "TRLSLogin(h,kind=0,user=al\xc3\xaf" "ce,pass=s\xc3\xa9" "cret,dept=,deptpass=,server=3)", TRUE},
        {"server number without the model's server setting", TRUE, 1, kAuthGeneralSV, kTrackDis, 0, FALSE, FALSE,
         "TRLSLogin(h,kind=0,user=al\xc3\xaf" "ce,pass=s\xc3\xa9" "cret,dept=,deptpass=,server=0)", TRUE},
        {"anonymous device at sheet time, even for a recorded user", FALSE, 1, kAuthEngin, kTrackEna, 1, FALSE, FALSE,
         "TRLSLogin(h,anonymous)", TRUE},
        {"recorded user at sheet time", FALSE, 1, kAuthEngin, kTrackDis, 0, FALSE, FALSE,
         "TRLSLogin(h,kind=0,user=al\xc3\xaf" "ce,pass=s\xc3\xa9" "cret,dept=,deptpass=,server=0)", TRUE},
        {"public user at sheet time without anonymous login", FALSE, 0, kAuthEngin, kTrackEna, 0, FALSE, FALSE,
         "(no login)", FALSE},
        {"middle server without stored answers", TRUE, 1, kAuthInterSV, kTrackDis, 0, TRUE, FALSE, "(no login)", FALSE},
    };
    model_.bInterimAuthenticSetting = 1;
    // The literals are split because "c" and "e" are hex digits and would otherwise be read as
    // part of the escape. The password's single byte E9 goes out as the UTF-8 pair C3 A9. The last
    // argument is the server number, which appears as server=3 only when the model has the server
    // setting.
    credentials(1, u"al\u00efce", "s\xe9" "cret", u"acct", "d-pw", 3);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        model_.bAuthenticationServerSetting = c.serverSetting;
        blk_->nUserAuthKind = c.userType;
        select(kM1, c.auth, c.track);
        script("cap.type=Device\ncap.anonymous=" + std::to_string(c.anonymous) + "\n");
        // The result and the line sent are both checked, since a FALSE alone would not show
        // whether the device had been asked.
        EXPECT_EQ(login(c.printStart, c.middle), c.result);
        EXPECT_EQ(login_line(), c.sent);
    }
}

TEST_F(LoginTest, MiddleServerSendsTheStoredAnswersAsItems)
{
    model_.bInterimAuthenticSetting = 1;
    select(kM1, kAuthInterSV, kTrackDis);
    credentials(1, u"u", "p", u"", "");
    // The number goes out as a value and loses its leading zeros, "0042" becoming 42, and the
    // choice "0" becomes false.
    const std::vector<BYTE> block = answers({{"code", 2, "0042"}, {"ok", 3, "0"}, {"name", 1, "Bob"}}, 3);
    ASSERT_TRUE(SetInterimUITmp(h_, nullptr, block.data()));
    script("cap.type=Device\n");
    EXPECT_TRUE(login(TRUE, TRUE));
    EXPECT_EQ(login_line(), "TRLSLogin(h,form=v7,n=3,entries=Form,code=42,ok=false,name=Bob)");

    // A damaged cipher length builds no list: the record goes instead.
    std::vector<BYTE> bad = block;
    const SHORT tooLong = 500;
    // The third entry is the text "name", whose length stands at 438. A length of 500 exceeds its
    // 401-byte field, and this one bad entry discards the whole list, not just the item.
    std::memcpy(bad.data() + kEntFirst + 438 + 2 * kEntBytesEach, &tooLong, 2);
    ASSERT_TRUE(SetInterimUITmp(h_, nullptr, bad.data()));
    EXPECT_TRUE(login(TRUE, TRUE));
    EXPECT_EQ(login_line(), "TRLSLogin(h,kind=0,user=u,pass=p,dept=,deptpass=,server=0)");
}

TEST_F(LoginTest, StoredAnswersBecomeItemTexts)
{
    // The number is read up to the first character that is not a digit, so "-17x" gives -17, and
    // any choice other than zero is true. In the date the minus sign of the zone hours also goes
    // to the minutes: -5 and 30 become -05 and -30. Type 7 yields an item with no value.
    const std::vector<BYTE> block =
        answers({{"text", 1, "hello"}, {"num", 2, "-17x"}, {"yes", 3, "2"}, {"when", 4, "4|2024|3|9|7|5|-5|30"},
                 {"pick", 6, "blue"}, {"fixed", 5, "F"}, {"ext", 9, "nine"}, {"ext10", 10, "ten"}, {"none", 7, ""}},
                9);
    TRLSLoginItems* items = BuildTRLSLoginItems(h_, block.data());
    ASSERT_TRUE(items);
    EXPECT_EQ(item_texts(items), (std::vector<std::string>{"form=v7", "text=hello", "num=-17", "yes=true",
                                                          "when=2024,03,09,07,05,-05,-30", "pick=blue", "fixed=F",
                                                          "ext=nine", "ext10=ten", "none=(none)"}));
    FreeTRLSLoginItems(items);

    // The count is capped at ten; a negative count names no entry.
    std::vector<BYTE> many = answers({{"a", 1, "x"}}, 99);
    items = BuildTRLSLoginItems(h_, many.data());
    ASSERT_TRUE(items);
    // Only one entry was filled in. The other nine come from zeroed entries, whose zero lengths
    // pass the check.
    EXPECT_EQ(items->nItems, 10);
    FreeTRLSLoginItems(items);
    std::vector<BYTE> negative = answers({{"a", 1, "x"}}, -3);
    items = BuildTRLSLoginItems(h_, negative.data());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->nItems, 0);
    FreeTRLSLoginItems(items);

    // Every cipher length is checked against its own field, also the date-time's seven.
    std::vector<BYTE> badDate = answers({{"when", 4, "4|2024|3|9|7|5|1|0"}}, 1);
    const SHORT over = 18;
    // The length at 154 belongs to the zone hours at 136. Their field has 17 bytes, so 18 is the
    // smallest length that must be refused.
    std::memcpy(badDate.data() + kEntFirst + 154, &over, 2);
    EXPECT_EQ(BuildTRLSLoginItems(h_, badDate.data()), nullptr);
    EXPECT_EQ(BuildTRLSLoginItems(h_, nullptr), nullptr);
}

TEST(LoginDateTime, LayoutsAndZoneSigns)
{
    struct Case { BYTE kind; const char* fields[7]; const char* text; };
    // Kind 1 writes date and time, 2 the date, 3 the time, and 4 adds the zone. Parts that are
    // left out keep their commas, so each part stays in its place. For "-0" and 30 the sign
    // survives only on the minutes: 00,-30. A number too large stops at 2147483647, and an
    // unlisted kind such as 0 or 9 gives an empty text.
    const Case kCases[] = {
        {1, {"2024", "3", "9", "7", "5", "", ""}, "2024,03,09,07,05,,"},
        {2, {"2024", "3", "9", "7", "5", "1", "0"}, "2024,03,09,,,,"},
        {3, {"2024", "3", "9", "17", "45", "", ""}, ",,,17,45,,"},
        {4, {"2024", "12", "31", "23", "59", "-5", "30"}, "2024,12,31,23,59,-05,-30"},
        {4, {"2024", "12", "31", "23", "59", "-0", "30"}, "2024,12,31,23,59,00,-30"},
        {4, {"2024", "12", "31", "23", "59", "9", "30"}, "2024,12,31,23,59,09,30"},
        {4, {"2024", "12", "31", "23", "59", "-3", "0"}, "2024,12,31,23,59,-03,00"},
        {4, {"", "", "", "", "", "", ""}, ",,,,,,"},
        {1, {"99999999999999999", "3", "", "", "", "", ""}, "2147483647,03,,,,,"},
        {0, {"2024", "3", "9", "7", "5", "", ""}, ""},
        {9, {"2024", "3", "9", "7", "5", "", ""}, ""},
    };
    // These are the text offsets of a stored date entry, but the fields hold plain text here: the
    // formatter expects an entry that is already decrypted.
    static constexpr WORD kAt[7] = {37, 56, 76, 96, 116, 136, 156};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        BYTE entry[kEntBytesEach] = {};
        entry[36] = c.kind;
        for (int f = 0; f < 7; ++f)
            std::memcpy(entry + kAt[f], c.fields[f], std::strlen(c.fields[f]));
        char out[kLoginDateTimeTextBytes];
        // The filler makes sure that the terminator comes from the function, also when the text is
        // empty. The returned length does not count it.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(FormatLoginDateTimeItem(entry, out), int(std::strlen(c.text)));
        EXPECT_STREQ(out, c.text);
    }
}

TEST_F(LoginTest, VerifyKeepsUpdateFlagAtOneAndReportsFailures)
{
    const auto flag = [&] {
        HKEY k;
        // The value stays 0 when the key or the value cannot be read, so a result of 1 can only
        // come from a stored flag.
        DWORD v = 0, cb = 4, type = 0;
        if (OpenMiddleServerKey(h_, &k)) {
            RegQueryValueExW(k, u"UpdateFlag", nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb);
            RegCloseKey(k);
        }
        return v;
    };
    credentials(1, u"u", "p", u"", "");
    char err[260];
    struct Case { const char* what; std::string script; bool address; DWORD result; const char* error; };
    // The error text carries the detail of a refused login only. When the update check fails, its
    // code 4 is returned but the detail "busy" is not. Without an address the result is 1, so that
    // zero keeps meaning an accepted login.
    const Case kCases[] = {
        {"accepted", "cap.type=Device\n", true, 0, ""},
        {"refused", "cap.type=Device\nTRLSLogin.result=4\nTRLSLogin.detail=AuthIllegalPassword\n", true, 4,
         "AuthIllegalPassword"},
        {"update check fails", "TRLSGetAuthCapability.result=4\nTRLSGetAuthCapability.detail=busy\n", true, 4, ""},
        {"no address: nothing asked, not a success", "", false, 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::strcpy(d_->szAddress, c.address ? "192.0.2.7" : "");
        script(c.script);
        TRLSCom* com = TRLSCom_Create();
        // The filler shows that the error text is written in each case with an address, if only as
        // an empty string.
        std::memset(err, 'x', sizeof err);
        EXPECT_EQ(VerifyDevLogin(nullptr, h_, com, dev_.get(), blk_.get(), err, sizeof err, FALSE), c.result);
        TRLSCom_Delete(com);
        if (c.address) {
            EXPECT_EQ(flag(), 1u);
            EXPECT_STREQ(err, c.error);
            EXPECT_TRUE(logged("TRLSAccessEnd(h)")) << "the session ends";
        } else {
            EXPECT_EQ(log(), "");
        }
    }
}

}  // namespace
