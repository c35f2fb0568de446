// Folk's verbal terms for the graphic measures, on his limits. Which term a
// value exactly on a limit takes:
//   sorting:  [0, 0.35) very well sorted, [0.35, 0.50) well sorted,
//             [0.50, 0.71) moderately well sorted, [0.71, 1.00) moderately
//             sorted, [1.00, 2.00) poorly sorted, [2.00, 4.00) very poorly
//             sorted, 4.00 and over extremely poorly sorted;
//   skewness: [-0.10, +0.10] near-symmetrical, (+0.10, +0.30] fine-skewed,
//             over +0.30 strongly fine-skewed, [-0.30, -0.10) coarse-skewed,
//             under -0.30 strongly coarse-skewed;
//   kurtosis: under 0.67 very platykurtic, [0.67, 0.90) platykurtic,
//             [0.90, 1.11) mesokurtic, [1.11, 1.50) leptokurtic,
//             [1.50, 3.00) very leptokurtic, 3.00 and over extremely
//             leptokurtic.
#pragma once

#include <string_view>

namespace statistics {

std::string_view SortingTerm(double sorting_phi);
std::string_view SkewnessTerm(double skewness);
std::string_view KurtosisTerm(double kurtosis);

}  // namespace statistics
