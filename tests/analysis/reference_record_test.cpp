// One whole record against figures worked out apart from the program, in
// exact rational arithmetic rounded by hand to extended, double or single
// precision at every place where the program evaluates or stores
// (reference_values.py beside this file). Every figure must agree to the bit.
#include <gtest/gtest.h>

#include <array>

#include "analysis/size_analysis.h"
#include "analysis_fixture.h"

namespace {

using analysis::AbandonCause;
using analysis_test::Header;
using analysis_test::MakeHeader;
using analysis_test::SetCount;

struct Reference {
  const char* Kc;
  const state::Tube& Tube;
  std::array<float, 3> MsSize;  // channels 1, 100, 256
  float TotCount;
  double TotVol;
  std::array<float, 3> MsDiffVol;  // channels 1, 77, 256
  std::array<float, 14> TaCount;   // classes 3..16
  std::array<float, 14> TaVolPct;
  std::array<float, 14> TaResVol;  // renormalised over classes 3..14
};

const Reference kReferences[] = {
    {" 123.4567",
     analysis_test::Tube30(),
     {0x1.4937c6p-3f, 0x1.013394p+4f, 0x1.4937c6p+5f},
     0x1.991800p+13f,
     0x1.c84548cc0c32ap+26,
     {0x1.28c89cp-27f, 0x1.25715ep-6f, 0x1.3693b0p+1f},
     {0x1.4ee662p+6f, 0x1.37b764p+5f, 0x1.f34b6ap+6f, 0x1.abda34p+6f, 0x1.5b6888p+6f,
      0x1.502908p+7f, 0x1.d7e7cap+7f, 0x1.c7129ep+7f, 0x1.9218b8p+8f, 0x1.a787acp+8f,
      0x1.fca6aep+8f, 0x1.4f0790p+9f, 0x1.a1e448p+9f, 0x1.03a018p+10f},
     {0x1.3565d2p-11f, 0x1.1feb0ap-11f, 0x1.ccfe2ep-9f, 0x1.8c1aecp-8f, 0x1.416c0ep-7f,
      0x1.365f76p-5f, 0x1.b29818p-4f, 0x1.a346bep-3f, 0x1.734048p-1f, 0x1.871292p+0f,
      0x1.d59f10p+1f, 0x1.355434p+3f, 0x1.81ddccp+4f, 0x1.df685cp+5f},
     {0x1.e4b984p-9f, 0x1.c312bcp-9f, 0x1.691cbcp-6f, 0x1.36488cp-5f, 0x1.f7901ap-5f,
      0x1.e640a0p-3f, 0x1.546ee2p-1f, 0x1.486f26p+0f, 0x1.22d076p+2f, 0x1.325754p+3f,
      0x1.6fdf08p+4f, 0x1.e49deap+5f, 0x1.81ddccp+4f, 0x1.df685cp+5f}},
    {" 345.6",
     analysis_test::Tube200(),
     {0x1.cccccep-2f, 0x1.680000p+5f, 0x1.cccccep+6f},
     0x1.991800p+13f,
     0x1.38c9aabe8bfeap+31,
     {0x1.28c8a0p-27f, 0x1.257160p-6f, 0x1.3693b4p+1f},
     {0x1.4e93e6p+6f, 0x1.04eeeep+7f, 0x1.998e38p+7f, 0x1.e24fa4p+7f, 0x1.369f48p+8f,
      0x1.9de392p+8f, 0x1.b2555cp+8f, 0x1.32c716p+9f, 0x1.79aaacp+9f, 0x1.dfd554p+9f,
      0x1.16dc70p+10f, 0x1.815c74p+10f, 0.0f, 0.0f},
     {0x1.ad0bc2p-10f, 0x1.4ea2b6p-8f, 0x1.069754p-6f, 0x1.353ef8p-5f, 0x1.8e5c00p-4f,
      0x1.095e98p-2f, 0x1.1768b8p-1f, 0x1.8a7756p+0f, 0x1.e44a58p+1f, 0x1.3366f2p+3f,
      0x1.65644ap+4f, 0x1.ee2840p+5f, 0.0f, 0.0f},
     {0x1.ad0bc2p-10f, 0x1.4ea2b6p-8f, 0x1.069754p-6f, 0x1.353ef8p-5f, 0x1.8e5c00p-4f,
      0x1.095e98p-2f, 0x1.1768b8p-1f, 0x1.8a7756p+0f, 0x1.e44a58p+1f, 0x1.3366f2p+3f,
      0x1.65644ap+4f, 0x1.ee2840p+5f, 0.0f, 0.0f}},
};

TEST(ReferenceRecord, EveryFigureToTheBit) {
  ASSERT_EQ(analysis::NthRoot(3.0f, 27.0f), 3.0f);
  for (const Reference& ref : kReferences) {
    SCOPED_TRACE(ref.Kc);
    Header h;
    h.Kc = ref.Kc;
    h.ApCurrent = " 27";
    h.Gain = " 1";
    state::ChannelTable size{}, diff{};
    analysis::SizeMargins(MakeHeader(h), size);
    EXPECT_EQ(size[1], ref.MsSize[0]);
    EXPECT_EQ(size[100], ref.MsSize[1]);
    EXPECT_EQ(size[256], ref.MsSize[2]);

    state::RawRecord raw{};
    SetCount(raw, 0, 7.0f);
    for (int i = 1; i <= 256; ++i) SetCount(raw, i, static_cast<float>((i * 37) % 101 + 1));
    const analysis::Totals t = analysis::CountVolume(raw, size, diff);
    ASSERT_EQ(t.Cause, AbandonCause::None);
    EXPECT_EQ(t.TotCount, ref.TotCount);
    EXPECT_EQ(t.TotVol, ref.TotVol);
    EXPECT_EQ(diff[1], ref.MsDiffVol[0]);
    EXPECT_EQ(diff[77], ref.MsDiffVol[1]);
    EXPECT_EQ(diff[256], ref.MsDiffVol[2]);

    state::ClassTable count{}, pct{}, res_vol{}, res_pop{};
    ASSERT_EQ(analysis::MakeTaData(ref.Tube, raw, size, count, pct), AbandonCause::None);
    ASSERT_EQ(analysis::PrepareResults(count, pct, 3.0f, 14.0f, res_vol, res_pop),
              AbandonCause::None);
    for (int i = 3; i <= 16; ++i) {
      EXPECT_EQ(count[i], ref.TaCount[i - 3]) << "class " << i;
      EXPECT_EQ(pct[i], ref.TaVolPct[i - 3]) << "class " << i;
      EXPECT_EQ(res_vol[i], ref.TaResVol[i - 3]) << "class " << i;
      EXPECT_EQ(res_pop[i], count[i]);
    }
  }
}

}  // namespace
