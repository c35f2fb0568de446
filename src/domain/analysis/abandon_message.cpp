// Why a sample has no defined result, in the words the operator reads.
#include "analysis/size_analysis.h"

namespace analysis {

std::string_view AbandonMessage(AbandonCause cause) {
  switch (cause) {
    case AbandonCause::None:
      return "";
    case AbandonCause::NoChannels:
      return "Header gives no number of channels (Num. Chan. Not Set) - sample abandoned.";
    case AbandonCause::BadChannelCount:
      return "Header gives no usable number of channels (1 to 256) - sample abandoned.";
    case AbandonCause::NoCurrentGain:
      return "Header gives no positive Apperature I x Gain - sample abandoned.";
    case AbandonCause::SizesOutOfRange:
      return "Header settings give channel sizes out of range - sample abandoned.";
    case AbandonCause::CountsOutOfRange:
      return "Channel counts too large to add up - sample abandoned.";
    case AbandonCause::NoVolume:
      return "No particle volume in channels 1 to 256 (Total Volume 0) - sample abandoned.";
    case AbandonCause::VolumeOutOfRange:
      return "Particle volumes out of range (counts or sizes too large) - sample abandoned.";
    case AbandonCause::BoundaryBeyondSizes:
      return "Channel sizes end below the TA II classes of this tube - sample abandoned.";
    case AbandonCause::NoClassVolume:
      return "No counts inside the TA II size classes (volume 0) - sample abandoned.";
    case AbandonCause::ClassesOutOfRange:
      return "TA II class figures out of range (counts too large) - sample abandoned.";
    case AbandonCause::NoReportedVolume:
      return "No volume in the reported TA II classes (sum 0) - sample abandoned.";
  }
  return "";
}

}  // namespace analysis
