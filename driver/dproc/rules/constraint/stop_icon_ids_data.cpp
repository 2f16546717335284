// Control ids of the stop icons in table order (typed from the icon list; 3159, 3308 and 3311 stand twice),
// and the table of the icons itself.
#include "dproc/rules/constraint/hint_panel.h"

#define STOP_ICON_IDS(X) \
    X(1115) X(1110) X(1108) X(1111) X(2242) X(1140) X(1195) X(1196) X(2536) X(2537) X(1112) X(1125) X(1113) X(2211) \
    X(2212) X(2279) X(3145) X(1407) X(1608) X(1399) X(3357) X(3457) X(3454) X(3382) X(3458) X(3736) X(1425) X(3161) \
    X(3162) X(3163) X(3164) X(3390) X(3383) X(3391) X(1891) X(3455) X(3456) X(1217) X(1151) X(1152) X(1153) X(2277) \
    X(2278) X(3463) X(2214) X(1154) X(1155) X(2216) X(2547) X(2215) X(2217) X(2218) X(2219) X(2368) X(2220) X(2280) \
    X(2221) X(2281) X(2282) X(1120) X(2222) X(1219) X(1643) X(3259) X(3260) X(1117) X(1119) X(1297) X(2213) X(1167) \
    X(2257) X(2259) X(1168) X(2343) X(2349) X(2351) X(2354) X(3159) X(3160) X(2346) X(3342) X(3345) X(3347) X(3159) \
    X(3348) X(3495) X(1636) X(1503) X(1402) X(1403) X(1505) X(1508) X(1400) X(1401) X(1510) X(1512) X(1515) X(1518) \
    X(1521) X(1464) X(1881) X(2501) X(1548) X(1927) X(1929) X(2194) X(2192) X(2193) X(2191) X(2195) X(2196) X(2603) \
    X(2630) X(3755) X(3756) X(3757) X(2671) X(2672) X(2673) X(3261) X(3176) X(3179) X(3187) X(3198) X(3202) X(3205) \
    X(3208) X(3213) X(3221) X(2340) X(2197) X(2198) X(2199) X(2203) X(2204) X(3732) X(2205) X(2206) X(2210) X(2200) \
    X(3502) X(3507) X(3510) X(3503) X(3505) X(3665) X(3614) X(3611) X(3673) X(2201) X(2202) X(2207) X(2208) X(3730) \
    X(2303) X(3478) X(3481) X(3485) X(3498) X(3738) X(3744) X(2209) X(1995) X(2223) X(2224) X(2226) X(2230) X(2231) \
    X(2232) X(2233) X(2236) X(2260) X(2264) X(2262) X(2528) X(2591) X(2596) X(2271) X(2518) X(2519) X(2520) X(2521) \
    X(2317) X(3461) X(2315) X(3070) X(3071) X(3072) X(3073) X(3340) X(3823) X(3828) X(3824) X(3825) X(3826) X(3827) \
    X(3351) X(3308) X(3311) X(2502) X(2503) X(2513) X(2514) X(2515) X(2504) X(3464) X(2523) X(2522) X(2532) X(2533) \
    X(2534) X(2535) X(2584) X(2586) X(2587) X(3761) X(3765) X(3769) X(2545) X(2546) X(2538) X(2539) X(2540) X(2541) \
    X(2542) X(2543) X(2544) X(2558) X(2563) X(2571) X(2572) X(3105) X(2600) X(1950) X(3477) X(3283) X(3286) X(3289) \
    X(2631) X(2638) X(2643) X(2665) X(2667) X(3462) X(3300) X(3354) X(3394) X(3407) X(3409) X(3417) X(3431) X(3432) \
    X(3433) X(3434) X(3435) X(3436) X(3437) X(3438) X(3439) X(3440) X(3441) X(3442) X(3443) X(3446) X(3770) X(3773) \
    X(3776) X(3829) X(3780) X(3782) X(3785) X(3788) X(3791) X(3494) X(3470) X(3473) X(3474) X(13812) X(13818) \
    X(3308) X(3813) X(3311) X(3814) X(3815) X(3816) X(3817) X(3818)

namespace {

constexpr WORD image_of(LONG id)
{
    return id == 1929 ? 403 : id == 2226 || id == 2231 || id == 2232 || id == 2233 ? 405 : BMP_STOP_IMAGE;
}
constexpr WORD mask_of(LONG id)
{
    return id == 1929 ? 404 : id == 2226 || id == 2231 || id == 2232 || id == 2233 ? 406 : BMP_STOP_MASK;
}

}  // namespace

#define STOP_ICON_ID(id) id,
const LONG kStopIconControlIds[kStopIconRowCount] = {STOP_ICON_IDS(STOP_ICON_ID)};

// Written out whole at build time: a row is 8 KB, so filling in the ids as a process starts touched
// every page of the table (two and a half megabytes) in every process that links it, printing or not.
#define STOP_ICON_ROW(id) StopIconRow{{}, id, image_of(id), mask_of(id), 0, 0, nullptr, {}},
constinit StopIconRow g_StopIconTable[kStopIconRowCount + 1] = {STOP_ICON_IDS(STOP_ICON_ROW) StopIconRow{}};
