// The rows of the 48 grid rules: every rule's blocks in test order with the
// codes of their rows, which rows are written out, and the rows that decide
// more than their code (choices, stored columns, empty blocks, the special code).
#include "core/calc_context.h"
#include "rules/daily/d1/grid.h"
#include "rules/daily/tests/grid_bar.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace tilm;
using namespace tilm::divi;
using namespace tilm::divi::testing;

namespace {

// A rule's blocks as text: "LCN 1: 15210* 15540; LCN2 1: ...", a given row
// marked *, a choice as row code/choice code, an empty block as "LCN 2:".
std::string BlocksText(const GridRule &rule)
{
    std::string text;
    const auto items = rule.rows->items;
    for (size_t i = 0; i < items.size(); ++i) {
        const GridItem &item = items[i];
        switch (item.kind) {
        case GridItem::Kind::Block:
            text += text.empty() ? "" : "; ";
            text += item.lhs.a == Var::LCN ? "LCN " : "LCN2 ";
            text += std::to_string(static_cast<int>(item.rhs.number)) + ":";
            break;
        case GridItem::Kind::Row: {
            text += " " + std::to_string(item.code);
            size_t j = i + 1;
            for (; j < items.size() && items[j].kind != GridItem::Kind::Row && items[j].kind != GridItem::Kind::Block;
                 ++j)
                if (items[j].kind == GridItem::Kind::Choice)
                    text += "/" + std::to_string(items[j].code);
            text += item.chosen ? "" : "*";
            break;
        }
        default:
            break;
        }
    }
    return text;
}

// Every rule's blocks and rows as they are to be: given rows marked *, the
// others chosen.
const std::map<int32_t, std::string> kInventory = {
    {19210,
     "LCN 1: 15210* 15540 13320 18070 17080 12590 13430; "
     "LCN 2: 19040* 12360 10660 10280 10300 15190 11690 16180 10420/29995*; "
     "LCN 3: 13330 26050 10050 12020; "
     "LCN 4: 15590; "
     "LCN2 1: 13590 12930 11640 14600 11660 14690 11320*"},
    {19220, "LCN2 1: 12490*; LCN 2: 18080 14270 11370* 10850; LCN 1: 15470 27630 12480"},
    {19230, "LCN 1: 15480* 18720 18220; LCN 2:; LCN2 1: 18999*; LCN2 2: 26770"},
    {19240, "LCN 3:; LCN 1: 18310* 10560 11430 14630* 13840; LCN 2: 16080; LCN2 1: 26230 12890"},
    {19250, "LCN 3: 26540*; LCN 2: 18400 10240 21220 10350*; LCN 1: 17040 16140 24550 26930; LCN2 1: 22030 26220"},
    {19260, "LCN 1: 13560* 17060 12310* 11030; LCN 2: 10360; LCN 3: 15390; LCN2 1: 11530"},
    {19270, "LCN 2: 11000*; LCN 1: 12350*; LCN2 1: 10250*"},
    {19280, "LCN 3: 10880*; LCN 1: 17050*; LCN2 1: 29130*"},
    {19290,
     "LCN 2: 10090* 10960 10480 11450; "
     "LCN 1: 16130 12920 13530 16220 29190* 25220 10750 14790 13730 14880 12960; "
     "LCN2 1: 18160* 12620 27180 27290 13830; "
     "LCN2 2: 15400 25410 12630 27150 11910 12200 12180 13760 11240; "
     "LCN2 3: 15360 15270 12320 12100 20010 11270 12800 14810 17490 18710; "
     "LCN2 4: 19020* 18790 25460 10640 13660 11140 14140; "
     "LCN2 5: 18360 13500 19010"},
    {19300, "LCN2 1: 13620* 20030; LCN2 2: 20210; LCN 1: 26840; LCN 3: 11180*"},
    {19310, "LCN 1: 12660* 26760; LCN 2: 15340; LCN 3: 25400; LCN2 1: 18670; LCN2 2: 25430*"},
    {19320, "LCN 1: 15320* 24340 12560*; LCN 2: 11820 12530"},
    {19330, "LCN 1: 12380* 11700*; LCN 2: 18390 10260; LCN2 1: 12230*"},
    {19340, "LCN 2: 26630*; LCN2 1: 13160 14860*; LCN2 2: 26990"},
    {19350,
     "LCN 2: 10120* 25240 15380 11460 26340 11440; "
     "LCN 1: 18190 25620 14280 12710*; "
     "LCN2 1: 29110 12720*; "
     "LCN2 2: 12700 18040 26360"},
    {19360, ""},
    {19370, "LCN 2: 18380*; LCN 1: 18170; LCN2 1: 12550* 10170; LCN2 2: 10150"},
    {19380,
     "LCN2 1: 10970* 16320*; "
     "LCN2 2: 11850 10830 10330; "
     "LCN2 3: 18530 10530 18490 18590; "
     "LCN2 4: 29170 14310; "
     "LCN 1: 13480 11830 13690 10820 14800 12030 11090"},
    {19390, "LCN 2: 15350*; LCN2 2: 27030*"},
    {19400, "LCN2 1: 12390* 26240 21230; LCN 1: 18560 15330*"},
    {19410, ""},
    {19420, ""},
    {19430, "LCN 1: 17270* 13400*; LCN 2: 20040"},
    {19440, "LCN 1: 18780*; LCN 2: 11480*"},
    {19450, "LCN2 1: 16160* 27060* 11040; LCN 2: 18050* 25490 12580"},
    {19460,
     "LCN2 5: 11890*; "
     "LCN2 4: 14230; "
     "LCN2 3: 11410 13370 11300* 11060 16280; "
     "LCN2 2: 15370 14530 11590 26250 24560 10990; "
     "LCN2 1: 13310 14890; "
     "LCN 1: 18370 14490 15530 11620 14550 24580 13810 11260; "
     "LCN 2: 10340"},
    {19470,
     "LCN 1: 13220* 18250* 14290 29160 13240 14020 18580; "
     "LCN2 1: 26730 18440 12540 12830 10920* 14200; "
     "LCN2 3: 11010 18030 18650 10490 10510 14060*; "
     "LCN2 4: 18450 13270 12680 14820"},
    {19480,
     "LCN 1: 25250* 13300 19070 11860; "
     "LCN2 1: 19060 18090; "
     "LCN2 2: 20220 11710*; "
     "LCN2 3: 10310 13540 25060; "
     "LCN2 4: 14760; "
     "LCN2 5: 14500"},
    {19490,
     "LCN2 1: 18340*; "
     "LCN2 2: 11340 11230 12910*; "
     "LCN2 3: 27850 11500 15200 10230; "
     "LCN2 4: 18410* 10160 14130 11970; "
     "LCN2 5: 16230 18140; "
     "LCN 1: 14260 11630 12690 12410 14560 12000 13790 16120"},
    {19500,
     "LCN2 5: 11020* 13550; "
     "LCN2 4: 15290 11560 11330; "
     "LCN2 3: 12240 14570 11380 11730 25020 14120 12810 11600; "
     "LCN2 2: 14170 10840 11870; "
     "LCN2 1: 27740 12670 25190 11680; "
     "LCN 1: 12400 14210 24220 15410 29180 29150 18760 11790 10710 11130 14340 15600 18640; "
     "LCN 2: 10110 10760 14830*"},
    {19510,
     "LCN 1: 18100* 13600 26850 12220 12750 18330; "
     "LCN 4: 10020; "
     "LCN2 1: 15260 26410 12720* 18460; "
     "LCN2 2: 18690 17500 12870; "
     "LCN2 3: 27050 26120 11550 12370 27410; "
     "LCN2 4: 22170; "
     "LCN2 5: 10210 10100"},
    {19520,
     "LCN2 4: 12820*; "
     "LCN2 3: 12060 11950; "
     "LCN2 2: 24360 13700*; "
     "LCN2 1: 10630; "
     "LCN 1: 17090 12210 14350 14070 10290"},
    {19530, "LCN2 1: 13210*; LCN2 2: 11570*; LCN2 4: 15430*"},
    {19540,
     "LCN2 5: 15240*; "
     "LCN2 4: 18660 13460 10590; "
     "LCN2 3: 14250; "
     "LCN2 2: 15250* 10980 10450; "
     "LCN2 1: 12520 11840 10410 12150; "
     "LCN 1: 13250 24050 14240 15230 10550/11250* 10270 18740"},
    {19550,
     "LCN2 2: 12790* 13780*; "
     "LCN2 3: 11990 16270 12040; "
     "LCN2 4: 25500 12900 29140; "
     "LCN 1: 15450 13340 11220 14770 12170 12860 13820 15610 13420"},
    {19560,
     "LCN2 1: 15510* 18010 26670 14650 15630 12850 11080 17100; "
     "LCN2 2: 14590* 11960 12470 13360 18300 14180 18110 16090 13610 18680 14300 11740 14190 18180 11210 "
     "10720 18290 18270 14900; "
     "LCN2 3: 19050 15440 21390 14220 14520 14720 21240 14750 20090 13750; "
     "LCN2 4: 10380 11610 12080 15550 10620 18240; "
     "LCN2 8: 20020 20070; "
     "LCN2 9: 20060; "
     "LCN2 11: 20080; "
     "LCN2 12: 10010; "
     "LCN 1: 13280 18120 13350 24150 12050 25470 12250 16110 15220 12460 13190 10520 15570 14840 11770* "
     "18770 18600 16310; "
     "LCN 2: 10780/10030* 10060"},
    {19570,
     "LCN2 1: 18540* 12290 12330 10940 10130; "
     "LCN2 2: 18320 26580 11650 18350; "
     "LCN2 3: 12600 11360 11810; "
     "LCN2 4: 19100 12610 11280; "
     "LCN 1: 14670 12650 25210 16250 12880 10900 18200*"},
    {19580,
     "LCN2 5: 17010*; "
     "LCN2 4: 26180 13380 26200 10610/29995*; "
     "LCN2 3: 12070 13800 10400 13630 15560 13680 15580 18470; "
     "LCN2 2: 12260 13450 16200 10390 11720 10810/12160*; "
     "LCN2 1: 16150 25200 18130 10680 10800 17020*; "
     "LCN 1: 16210 17320 13710 12940"},
    {19590, "LCN 2: 27040*; LCN2 1: 17460*"},
    {19600,
     "LCN 1: 13440* 14610 17250 12300 11190 13180 13740 13770 14330 14040 12950; "
     "LCN2 1: 10070 17260 16100 12340 10200 13470 14780 16290*; "
     "LCN2 2: 15520 10180 23250 14740 11310 11760 13720 11920 18500 15620; "
     "LCN2 3: 14580 24530* 14730 11750 13650 18260 14150 14870; "
     "LCN2 4: 18430 12270 26140 25420; "
     "LCN2 5: 14640 15420"},
    {19610,
     "LCN2 1: 15490* 18420 11880 29120 25360 12840; "
     "LCN2 2: 18280 14850* 10440; "
     "LCN2 3: 11420 25780 26210 13640 10220; "
     "LCN2 4: 23240 11070 11150; "
     "LCN2 5: 10600; "
     "LCN 1: 11470 11670 26040 27220 10320 2505* 26790 13670 10430 14050 18700; "
     "LCN 2: 10790 11200 10080"},
    {19620,
     "LCN2 1: 12440* 11350 22120 16260; "
     "LCN2 2: 13260 10470; "
     "LCN2 3: 13290 17240 11120; "
     "LCN2 4: 11580; "
     "LCN2 5: 26450; "
     "LCN 1: 18150 12780 10860* 17470"},
    {19630,
     "LCN 1: 11510* 12090*; "
     "LCN2 1: 15310 10690 10910 10930; "
     "LCN2 2: 27550 27140 14540; "
     "LCN2 3: 11290; "
     "LCN2 4: 13230"},
    {19640,
     "LCN2 1: 13580*; "
     "LCN2 2: 24090 12430; "
     "LCN2 3: 13200 12770; "
     "LCN2 4: 12640 11800*; "
     "LCN2 5: 11400; "
     "LCN 1: 11540 26690 17480"},
    {19650,
     "LCN2 4: 12570* 23120 27650 18020 18230 10730 10950; "
     "LCN2 3: 22130 25080 10140 12760 20230 10580 10650 13170; "
     "LCN2 2: 11110 11170; "
     "LCN2 1: 15460 18210 16240 17030 25450 26980; "
     "LCN 1: 10190 14620 15500 15280 13410 18750 27190 27660 27670 17330 10870 10540*"},
    {19660, "LCN 1: 14030*; LCN2 1: 13390* 27350; LCN2 2: 26880 26800; LCN2 3:; LCN2 4: 21070"},
    {19670,
     "LCN2 1: 24530* 23110 17070*; "
     "LCN2 2: 12450 18510 14910; "
     "LCN2 3: 26460 26330; "
     "LCN2 4: 12280; "
     "LCN2 5: 11900 14680"},
    {19680,
     "LCN2 1: 22110* 11390* 18550; "
     "LCN2 2: 15300 19030 24570 14320; "
     "LCN2 3: 26310 26810 18520 16300*; "
     "LCN2 4: 12510 16330; "
     "LCN2 5: 26570; "
     "LCN2 6: 25300; "
     "LCN 1: 27390 14660 10570 12740 18570 18480"},
};

}  // namespace

TEST(GridInventory, BlocksAndRowsOfEveryRule)
{
    ASSERT_EQ(kInventory.size(), 48u);
    for (const auto &[base, expected] : kInventory) {
        const GridRule *rule = GridRuleOf(base);
        ASSERT_NE(rule, nullptr) << base;
        EXPECT_EQ(BlocksText(*rule), expected) << base;
        // Every selector compares LCN or LCN2 for equality with a small number.
        for (const GridItem &item : rule->rows->items)
            if (item.kind == GridItem::Kind::Block) {
                EXPECT_TRUE(item.lhs.a == Var::LCN || item.lhs.a == Var::LCN2) << base;
                EXPECT_EQ(item.op, Op::Equal) << base;
            }
    }
}

TEST(GridInventory, CodesOfTheWholeGrid)
{
    int rows = 0, written = 0, choices = 0, buy = 0, sell = 0;
    std::map<int32_t, std::set<int32_t>> rulesOfCode;
    for (const GridRule &rule : GridRules()) {
        const auto items = rule.rows->items;
        for (size_t i = 0; i < items.size(); ++i) {
            const GridItem &item = items[i];
            if (item.kind == GridItem::Kind::Row) {
                ++rows;
                written += !item.chosen;
            }
            choices += item.kind == GridItem::Kind::Choice;
            if (item.kind == GridItem::Kind::Row || item.kind == GridItem::Kind::Choice)
                rulesOfCode[item.code].insert(rule.baseCode);
        }
    }
    for (const auto &[code, rules] : rulesOfCode) {
        buy += code >= 10010 && code <= 19199;
        sell += code >= 20010 && code <= 29199;
        const bool shared = code == 12720 || code == 24530 || code == 29995;
        EXPECT_EQ(rules.size(), shared ? 2u : 1u) << code;
        EXPECT_TRUE(code % 10 == 0 || code == 2505 || code == 18999 || code == 29995) << code;
    }
    EXPECT_EQ(rows, 699);
    EXPECT_EQ(rows + choices, 704);
    EXPECT_EQ(choices, 5);
    EXPECT_EQ(written, 111);
    EXPECT_EQ(rulesOfCode.size() + 48, 749u);
    EXPECT_EQ(buy, 576);
    EXPECT_EQ(sell, 123);
    EXPECT_EQ(rulesOfCode[12720], (std::set<int32_t>{19350, 19510}));
    EXPECT_EQ(rulesOfCode[24530], (std::set<int32_t>{19600, 19670}));
    EXPECT_EQ(rulesOfCode[29995], (std::set<int32_t>{19210, 19580}));
    EXPECT_EQ(rulesOfCode[2505], (std::set<int32_t>{19610}));
}

namespace {

// Runs the chain on bar K with `incoming` in its sign column and returns the code.
int32_t Chain(CalcContext &x, int32_t incoming = 9)
{
    x.IntRef(K, 12) = incoming;
    RunGridChain(x, K);
    return x.sign(K);
}

// A bar in the cell of DiviRule19210 (black after black, after a fall, gap down)
// for which the leading conditions of the choice row of the LCN = 2 block hold.
CalcContext ChoiceRowBar()
{
    CalcContext x = GridBar({100, 90}, {120, 105}, {110, 125}, {130, 100},
            {.LCN = 2, .KKE = 10, .AXKE = 119, .AKKE = 0, .AXKEO = 80, .AKKEO = 5, .AX = 183, .AK = 100, .RSI = 20});
    x.IndRef(K - 80, 35) = 19.5;
    return x;
}

}  // namespace

TEST(GridRules19210To19290, TheChoiceRowReadsTheStoredColumnOfTheBarOfTheWindowHigh)
{
    struct Case {
        const char *what;
        void (*apply)(CalcContext &);
        int32_t expected;
    };
    const Case cases[] = {
        {"all three tests hold", [](CalcContext &) {}, 29995},
        {"AX/AK exactly 1.82", [](CalcContext &x) { x.AX = 182; }, 10420},
        {"AXKE of 118", [](CalcContext &x) { x.AXKE = 118; }, 10420},
        {"stored column at 20.0", [](CalcContext &x) { x.IndRef(K - 80, 35) = 20.0; }, 10420},
        {"the column of another bar is not read", [](CalcContext &x) { x.IndRef(K - 81, 35) = 50.0; }, 29995},
        {"AK of 0: no ratio", [](CalcContext &x) { x.AK = 0; }, 10420},
        {"a leading condition fails: RSI of 33", [](CalcContext &x) { x.RSI = 33; }, 19210},
        {"K-1 closes above 0.98 of its open", [](CalcContext &x) { x.AL1 = x.ALH = 111; x.AL4 = x.ALL = 109; }, 19210},
        {"K-1 closes below 0.98 of its open", [](CalcContext &x) { x.AL1 = x.ALH = 112; x.AL4 = x.ALL = 109; }, 29995},
        // LCN of 1 selects another block, where the first chosen row (AXKEO > KKE,
        // white K-2, RSI below 50) takes the bar.
        {"LCN of 1 selects another block", [](CalcContext &x) { x.LCN = 1; }, 15540},
        {"LCN of 0, LCN2 of 0: no block", [](CalcContext &x) { x.LCN = 0; }, 19210},
    };
    for (const Case &c : cases) {
        CalcContext x = ChoiceRowBar();
        c.apply(x);
        ASSERT_EQ(CellRuleOf(x), GridRuleOf(19210)) << c.what;
        EXPECT_EQ(Chain(x), c.expected) << c.what;
    }
}

namespace {

// A bar in the cell of DiviRule19230 (white after black, after a fall, the body
// of K overlapping K-1's from below) for which every condition of row 18999 holds.
CalcContext Row18999Bar()
{
    CalcContext x = GridBar({100, 110}, {120, 105}, {110, 115}, {100, 102},
            {.LCN2 = 1, .KKE2 = 10, .AXKE = 90, .AKKE = 10, .AXKEO = 90, .AKKEO = 10, .AX = 150, .AK = 100,
             .RSI = 80});
    return x;
}

}  // namespace

TEST(GridRules19210To19290, EmptyBlocksKeepTheBaseCode)
{
    CalcContext x = Row18999Bar();
    ASSERT_EQ(CellRuleOf(x), GridRuleOf(19230));
    EXPECT_EQ(Chain(x), 18999);
    x.AN4 = 101;  // 101 is below 1.02 x 100
    x.ANH = 101;
    EXPECT_EQ(Chain(x), 19230);
    x = Row18999Bar();
    x.LCN = 2;  // the empty LCN = 2 block comes before the LCN2 blocks
    EXPECT_EQ(Chain(x), 19230);
    x.LCN = 3;
    EXPECT_EQ(Chain(x), 18999);

    // DiviRule19240 (black after white, after a fall, overlapping down): LCN of 3
    // keeps 19240 whatever LCN2 is.
    CalcContext y = GridBar({110, 100}, {105, 120}, {100, 100}, {100, 100}, {.AXKE = 90, .AKKE = 10});
    ASSERT_EQ(CellRuleOf(y), GridRuleOf(19240));
    for (int lcn2 : {0, 1, 2}) {
        y.LCN = 3;
        y.LCN2 = lcn2;
        EXPECT_EQ(Chain(y), 19240) << lcn2;
    }
}

TEST(GridRules19210To19290, OneChainOfBlocksAndStrictBounds)
{
    // DiviRule19220 (white after black, after a fall, gap down), row 11370: K closes at its open.
    auto row11370 = [] {
        CalcContext x = GridBar({90, 90}, {110, 100}, {120, 110}, {130, 125},
                {.LCN = 2, .KKE = 20, .AXKE = 60, .AKKE = 2, .AXKEO = 40, .AKKEO = 5});
        return x;
    };
    CalcContext x = row11370();
    ASSERT_EQ(CellRuleOf(x), GridRuleOf(19220));
    EXPECT_EQ(Chain(x), 11370);
    x.LCN2 = 1;  // the LCN2 = 1 block comes first and its row fails
    EXPECT_EQ(Chain(x), 19220);
    x = row11370();
    x.AS4 = x.ASH = 91;  // a white K one yen above its open
    EXPECT_EQ(Chain(x), 19220);

    // DiviRule19270 (black after black, after a fall, inside), row 11000: AKKE < 41.
    for (auto [akke, expected] : {std::pair{40, 11000}, {41, 19270}}) {
        CalcContext y = GridBar({108, 102}, {110, 100}, {112, 105}, {106, 110},
                {.LCN = 2, .KKE = 30, .AXKE = 100, .AKKE = akke, .AXKEO = 100, .AKKEO = 5, .SHKE = 20});
        ASSERT_EQ(CellRuleOf(y), GridRuleOf(19270));
        EXPECT_EQ(Chain(y), expected) << akke;
    }

    // DiviRule19260 (black after black, after a fall, overlapping down), row 13560: 59 < AXKEO < 111.
    for (auto [axkeo, expected] : {std::pair{59, 19260}, {60, 13560}, {110, 13560}, {111, 19260}}) {
        CalcContext y = GridBar({108, 95}, {110, 100}, {120, 125}, {70, 75},
                {.LCN = 1, .KKE = axkeo, .AXKE = 120, .AKKE = 5, .AXKEO = axkeo, .AKKEO = 100});
        ASSERT_EQ(CellRuleOf(y), GridRuleOf(19260));
        EXPECT_EQ(Chain(y), expected) << axkeo;
    }
}

TEST(GridRules19300To19470, BlockOrderRangesAndCandleTests)
{
    // DiviRule19300 (white after black, after a fall, overlapping up), row 11180 of its LCN = 3 block.
    auto row11180 = [] {
        CalcContext x = GridBar({105, 115}, {110, 100}, {115, 105}, {130, 120},
                {.LCN = 3, .KKE = 50, .AXKE = 100, .AKKE = 5, .AXKEO = 100, .AKKEO = 5, .RSI = 30});
        return x;
    };
    CalcContext x = row11180();
    ASSERT_EQ(CellRuleOf(x), GridRuleOf(19300));
    EXPECT_EQ(Chain(x), 11180);
    x.LCN2 = 1;  // only the LCN2 = 1 block is tried, and neither of its rows holds
    EXPECT_EQ(Chain(x), 19300);

    // Row 13620 of the LCN2 = 1 block: 24 < AXKEO < 76. Where it fails, the chosen
    // row 20030 after it, alone in the same quarter (AKKEO = KKE2, white K-2), holds.
    for (auto [axkeo, expected] : {std::pair{24, 20030}, {25, 13620}, {75, 13620}, {76, 20030}}) {
        CalcContext y = GridBar({110, 120}, {115, 105}, {100, 110}, {120, 110},
                {.LCN2 = 1, .KKE2 = 10, .AXKE = 50, .AKKE = 10, .AXKEO = axkeo, .AKKEO = 10, .AX = 150, .AK = 100});
        ASSERT_EQ(CellRuleOf(y), GridRuleOf(19300));
        EXPECT_EQ(Chain(y), expected) << axkeo;
    }

    // DiviRule19450 (black after white, after a fall, covering): a K-2 that closes at
    // its open fails AM4 > AM1 of 16160 and passes AM4 >= AM1 of 27060.
    auto row27060 = [](Candle k2) {
        CalcContext y = GridBar({118, 102}, {105, 115}, k2, {100, 120},
                {.LCN2 = 1, .KKE2 = 10, .AXKE = 100, .AKKE = 20, .AXKEO = 80, .AKKEO = 10, .SHKE = 10, .RSI = 50});
        return y;
    };
    CalcContext y = row27060({110, 110});
    ASSERT_EQ(CellRuleOf(y), GridRuleOf(19450));
    EXPECT_EQ(Chain(y), 27060);
    y = row27060({111, 110});
    EXPECT_EQ(Chain(y), 19450);

    // The three rules without rows give their base code whatever the run scores are.
    CalcContext z = BarContext();
    SetCandles(z, {110, 100}, {98, 90});  // black after black, gap up, after a fall
    z.AXKE = 50;
    z.AKKE = 3;
    for (int lcn : {0, 1, 2}) {
        z.LCN = z.LCN2 = lcn;
        ASSERT_EQ(CellRuleOf(z), GridRuleOf(19410));
        EXPECT_EQ(Chain(z), 19410) << lcn;
    }
}

TEST(GridRules19480To19550, TheSplitRowAndAStrictCandleTestOfBarK)
{
    // DiviRule19540 (white inside a black K-1, after a rise or level), the fifth row
    // of its LCN = 1 block: 11250 above an AX/AK of 3.1, else 10550.
    auto splitRow = [](int32_t ax) {
        CalcContext x = GridBar({102, 110}, {120, 100}, {105, 108}, {100, 110},
                {.LCN = 1, .KKE = 20, .AXKE = 20, .AKKE = 60, .AXKEO = 20, .AKKEO = 60, .AX = ax, .AK = 100,
                 .RSI = 85});
        return x;
    };
    for (auto [ax, expected] : {std::pair{310, 10550}, {311, 11250}, {150, 10550}}) {
        CalcContext x = splitRow(ax);
        ASSERT_EQ(CellRuleOf(x), GridRuleOf(19540));
        EXPECT_EQ(Chain(x), expected) << ax;
    }
    CalcContext x = splitRow(311);
    x.RSI = 80;  // a common condition fails: neither code
    EXPECT_EQ(Chain(x), 19540);
    x = splitRow(311);
    x.AXKE = x.AKKE = 20;  // high and low on one bar: the cell is written AKKE >= AXKE
    EXPECT_EQ(Chain(x), 11250);

    // Row 15250 repeats the colour of bar K strictly: a K that closes at its open fails it.
    auto row15250 = [](Candle k) {
        CalcContext y = GridBar(k, {115, 100}, {105, 112}, {100, 108},
                {.LCN2 = 2, .KKE2 = 10, .AXKE = 10, .AKKE = 100, .AXKEO = 10, .AKKEO = 10, .AX = 150, .AK = 100});
        return y;
    };
    CalcContext y = row15250({104, 106});
    ASSERT_EQ(CellRuleOf(y), GridRuleOf(19540));
    EXPECT_EQ(Chain(y), 15250);
    y = row15250({105, 105});
    ASSERT_EQ(CellRuleOf(y), GridRuleOf(19540));
    EXPECT_EQ(Chain(y), 19540);
}

TEST(GridRules19560To19600, ChoiceRowsAndTheStoredSidewaysLine)
{
    // DiviRule19560 (white after white, gap up, after a rise or level), the choice row
    // of its LCN = 2 block: 10030 strictly between 4.38 and 20, else 10780.
    for (auto [ax, expected] : {std::pair{420, 10780}, {438, 10780}, {439, 10030}, {1999, 10030}, {2000, 10780}}) {
        CalcContext x = GridBar({110, 120}, {100, 105}, {95, 90}, {100, 90},
                {.LCN = 2, .KKE = 10, .AXKE = 30, .AKKE = 80, .AXKEO = 30, .AKKEO = 80, .AX = ax, .AK = 100});
        ASSERT_EQ(CellRuleOf(x), GridRuleOf(19560)) << ax;
        EXPECT_EQ(Chain(x), expected) << ax;
    }

    // Its row 14590 compares AKO with the sideways line of bar K-129; where it
    // fails, the chosen row 13360 of its quarter takes the bar.
    for (auto [line, expected] : {std::pair{501, 14590}, {500, 13360}}) {
        CalcContext x = GridBar({130, 135}, {120, 125}, {110, 115}, {100, 105},
                {.LCN2 = 2, .KKE2 = 30, .AXKE = 0, .AKKE = 120, .AXKEO = 0, .AKKEO = 30, .AX = 140, .AK = 100,
                 .SHKE = 0, .BAK = 1, .AKO = 500});
        x.IntRef(K - 129, 8) = line;
        x.IntRef(K - 128, 8) = 900;
        EXPECT_EQ(Chain(x), expected) << line;
    }

    // DiviRule19580 (black after white, gap up, after a rise or level), the choice
    // row of LCN2 = 2: 12160 when AXKE is 0 and AX/AK lies outside 1.43 to 1.73.
    struct Case {
        int32_t axke, ax, expected;
    };
    for (const Case &c : {Case{0, 142, 12160}, {0, 143, 10810}, {0, 173, 10810}, {0, 174, 12160}, {1, 142, 10810}}) {
        CalcContext x = GridBar({125, 115}, {100, 110}, {102, 108}, {100, 105},
                {.LCN2 = 2, .KKE2 = 10, .AXKE = c.axke, .AKKE = 90, .AXKEO = 10, .AKKEO = 90, .AX = c.ax, .AK = 100});
        ASSERT_EQ(CellRuleOf(x), GridRuleOf(19580));
        EXPECT_EQ(Chain(x), c.expected) << c.axke << " " << c.ax;
    }

    // The choice row of LCN2 = 4: 29995 only when all four further tests hold.
    auto sellRow = [] {
        CalcContext x = GridBar({125, 112}, {100, 110}, {115, 125}, {130, 120},
                {.LCN2 = 4, .KKE2 = 50, .AXKE = 4, .AKKE = 120, .AXKEO = 10, .AKKEO = 120, .AX = 170, .AK = 100,
                 .SHKE = 6, .RSI = 70});
        return x;
    };
    CalcContext x = sellRow();
    ASSERT_EQ(CellRuleOf(x), GridRuleOf(19580));
    EXPECT_EQ(Chain(x), 29995);
    void (*const failing[])(CalcContext &) = {
        [](CalcContext &y) { y.AXKE = 5; },
        [](CalcContext &y) { y.AKKE = 119; },
        [](CalcContext &y) { y.SHKE = 7; },
        [](CalcContext &y) { y.AX = 174; },
    };
    for (auto fail : failing) {
        x = sellRow();
        fail(x);
        EXPECT_EQ(Chain(x), 10610);
    }
    x = sellRow();
    x.KKE2 = 37;  // a leading condition fails
    EXPECT_EQ(Chain(x), 19580);
}

namespace {

// A bar in the cell of DiviRule19610 (white after white, overlapping up, after a
// strict rise) for which the row of the special code 2505 holds.
CalcContext Row2505Bar()
{
    CalcContext x = GridBar({88, 100}, {85, 90}, {105, 95}, {100, 110},
            {.LCN = 1, .KKE = 20, .AXKE = 20, .AKKE = 80, .AXKEO = 20, .AKKEO = 80, .AX = 150, .AK = 100, .RSI = 40});
    return x;
}

struct CallCount : RuleObserver {
    int calls = 0;
    void ruleCalled(const char *, int32_t, int32_t) override { ++calls; }
};

}  // namespace

TEST(GridRules19610To19680, TheSpecialCodeEndsTheChain)
{
    CalcContext x = Row2505Bar();
    ASSERT_EQ(CellRuleOf(x), GridRuleOf(19610));
    CallCount observer;
    x.ruleObserver = &observer;
    EXPECT_EQ(Chain(x), 2505);
    EXPECT_EQ(observer.calls, 1);
    // At 2505 every gate is passed: running the chain again calls no rule.
    RunGridChain(x, K);
    EXPECT_EQ(x.sign(K), 2505);
    EXPECT_EQ(observer.calls, 1);
    x.ruleObserver = nullptr;

    x = Row2505Bar();
    x.AXKE = x.AKKE = 80;  // high and low on one bar: the cell is written AXKE < AKKE
    EXPECT_EQ(Chain(x), 9);
    x = Row2505Bar();
    x.LCN2 = 1;  // the LCN2 blocks come first: a chosen row of LCN2 = 1 takes the bar
    EXPECT_EQ(Chain(x), 11880);
    x = Row2505Bar();
    x.AS1 = x.ASL = 90;  // 91 is below 1.02 x 90
    x.AS4 = x.ASH = 91;
    ASSERT_EQ(CellRuleOf(x), GridRuleOf(19610));
    EXPECT_EQ(Chain(x), 10430);  // 2505 fails; the chosen row after it holds
}
