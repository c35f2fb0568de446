// Folk's verbal terms at and around each of his limits. On a sorting or
// kurtosis limit the term above it applies; on a skewness limit, the term
// nearer zero.
#include "statistics/folk_terms.h"

#include <gtest/gtest.h>

namespace statistics {
namespace {

struct Term {
  double Value;
  const char* Expected;
};

constexpr double kJust = 1e-9;

TEST(FolkTerms, Sorting) {
  const Term table[] = {
      {0.0, "very well sorted"},
      {0.35 - kJust, "very well sorted"},
      {0.35, "well sorted"},
      {0.50 - kJust, "well sorted"},
      {0.50, "moderately well sorted"},
      {0.71 - kJust, "moderately well sorted"},
      {0.71, "moderately sorted"},
      {1.00 - kJust, "moderately sorted"},
      {1.00, "poorly sorted"},
      {2.00 - kJust, "poorly sorted"},
      {2.00, "very poorly sorted"},
      {4.00 - kJust, "very poorly sorted"},
      {4.00, "extremely poorly sorted"},
      {9.0, "extremely poorly sorted"},
  };
  for (const Term& t : table) EXPECT_EQ(SortingTerm(t.Value), t.Expected) << t.Value;
}

TEST(FolkTerms, Skewness) {
  const Term table[] = {
      {-1.0, "strongly coarse-skewed"},
      {-0.30 - kJust, "strongly coarse-skewed"},
      {-0.30, "coarse-skewed"},
      {-0.10 - kJust, "coarse-skewed"},
      {-0.10, "near-symmetrical"},
      {0.0, "near-symmetrical"},
      {0.10, "near-symmetrical"},
      {0.10 + kJust, "fine-skewed"},
      {0.30, "fine-skewed"},
      {0.30 + kJust, "strongly fine-skewed"},
      {1.0, "strongly fine-skewed"},
  };
  for (const Term& t : table) EXPECT_EQ(SkewnessTerm(t.Value), t.Expected) << t.Value;
}

TEST(FolkTerms, Kurtosis) {
  const Term table[] = {
      {0.41, "very platykurtic"},
      {0.67 - kJust, "very platykurtic"},
      {0.67, "platykurtic"},
      {0.90 - kJust, "platykurtic"},
      {0.90, "mesokurtic"},
      {1.11 - kJust, "mesokurtic"},
      {1.11, "leptokurtic"},
      {1.50 - kJust, "leptokurtic"},
      {1.50, "very leptokurtic"},
      {3.00 - kJust, "very leptokurtic"},
      {3.00, "extremely leptokurtic"},
      {8.0, "extremely leptokurtic"},
  };
  for (const Term& t : table) EXPECT_EQ(KurtosisTerm(t.Value), t.Expected) << t.Value;
}

}  // namespace
}  // namespace statistics
