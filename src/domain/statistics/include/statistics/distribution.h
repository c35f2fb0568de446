// A binned grain-size distribution: size classes with their edges in
// micrometres and an amount on a volume or number basis. Plain data and
// the checks that make it fit for the statistics; no I/O.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace statistics {

enum class Basis { Volume, Number };

const char* BasisName(Basis basis);  // "volume", "number"

// One class from LowerUm to UpperUm (micrometres) holding Amount (any unit:
// the statistics work on each class's share of the total).
struct SizeClass {
  double LowerUm = 0.0;
  double UpperUm = 0.0;
  double Amount = 0.0;
};

// Classes in ascending size, each ending where the next begins (a gap between
// two given classes is held as an empty class). BelowRange and AboveRange are
// amounts known to lie finer than the first class or coarser than the last,
// at sizes not measured.
struct Distribution {
  Basis Kind = Basis::Volume;
  std::vector<SizeClass> Classes;
  double BelowRange = 0.0;
  double AboveRange = 0.0;
};

// What MakeDistribution refuses, with the index (0-based, in the order given)
// of the class at fault, or -1 when the fault is the whole.
class DistributionError : public std::invalid_argument {
 public:
  DistributionError(const std::string& what, int index)
      : std::invalid_argument(what), index_(index) {}
  int Index() const { return index_; }

 private:
  int index_;
};

// Orders the classes by size, fills gaps with empty classes and checks them:
// edges finite with 0 < lower < upper, amounts finite and not negative, no
// two classes overlapping, a total above zero. Throws DistributionError.
Distribution MakeDistribution(Basis basis, std::vector<SizeClass> classes, double below_range = 0.0,
                              double above_range = 0.0);

// The width in phi that every class has when the classes are of one width:
// to 2 % of the first class's, as the rounded TA II boundaries make them;
// nullopt when they are not.
std::optional<double> CommonWidthPhi(const Distribution& d);

// The amounts of the classes and outside them, added up.
double TotalAmount(const Distribution& d);
// Every percentage a distribution gives is a class's share of TotalAmount.
// When the total is not 100 (to two decimals), the amounts as given are
// not those percentages: a sentence that says so ("The amounts given add
// up to 99.92, not 100: ..."); nullopt when they are.
std::optional<std::string> RescaleNote(const Distribution& d);

// phi = -log2(d / 1 mm), d in micrometres; and back.
double PhiOf(double um);
double UmOf(double phi);

}  // namespace statistics
