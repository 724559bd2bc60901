#include "sim/ground/ground_math.h"

#include <cmath>

#include "module/numeric.h"

namespace kavelsim {
namespace {

constexpr double kTurn = kDegreesPerTurn;
constexpr double kQuadrant = 90.0;
constexpr int kQuadrants = 4;
// π/180 as the double nearest it and the rest: a reduced angle in radians carries no rounding of the
// constant.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerDegreeRest = 2.9486522708701687e-19;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTanEighthPi = 0.41421356237309503;  // tan(π/8): above it, atan goes through π/4

// Taylor series on |x| ≤ π/4, to the term below 1e-19 of the result; the coefficients are worked out
// by the compiler (correctly rounded, the same for every build).
constexpr int kSeriesTerms = 10;      // sine x .. x^19, cosine 1 .. x^18 (seriesTail takes them all)
constexpr int kArctangentTerms = 24;  // u .. u^47, |u| ≤ tan(π/8)

struct Coefficients {
  double value[kSeriesTerms] = {};
};

// (-1)^k / (2k + 1)! for the sine, (-1)^k / (2k)! for the cosine.
constexpr Coefficients seriesCoefficients(int first) {
  Coefficients c;
  double term = 1.0;
  for (int i = 2; i <= first; ++i) term /= static_cast<double>(i);
  for (int k = 0; k < kSeriesTerms; ++k) {
    c.value[k] = k % 2 == 0 ? term : -term;
    term /= static_cast<double>((2 * k + first + 1) * (2 * k + first + 2));
  }
  return c;
}
constexpr Coefficients kSine = seriesCoefficients(1);
constexpr Coefficients kCosine = seriesCoefficients(0);

// c[1] + c[2] y + ... + c[9] y^8 by Estrin's scheme: pairs, then pairs of pairs, so that the model's
// step waits on four rounds of multiplication rather than eight.
double seriesTail(const Coefficients& c, double y) {
  const double y2 = y * y;
  const double y4 = y2 * y2;
  const double low = (c.value[1] + c.value[2] * y) + (c.value[3] + c.value[4] * y) * y2;
  const double high = (c.value[5] + c.value[6] * y) + (c.value[7] + c.value[8] * y) * y2;
  return low + high * y4 + c.value[9] * (y4 * y4);
}

double sineSeries(double x) {
  const double x2 = x * x;
  return x + x * x2 * seriesTail(kSine, x2);
}

double cosineSeries(double x) {
  const double x2 = x * x;
  return 1.0 + x2 * seriesTail(kCosine, x2);
}

// The angle within 45° of a whole quadrant, in radians, and that quadrant (0 to 3). The reduction is
// exact: both the angle and the multiple of 90° are multiples of the angle's last place.
double reduce(double degrees, int& quadrant) {
  double r = degrees;
  if (!(std::fabs(r) < kTurn)) r = std::fmod(r, kTurn);  // exact; NaN for what is not finite
  const double k = std::floor(r / kQuadrant + 0.5);
  r -= k * kQuadrant;
  quadrant = ((kavel::truncateToInt32(k) % kQuadrants) + kQuadrants) % kQuadrants;
  return r * kRadiansPerDegree + r * kRadiansPerDegreeRest;
}

// 0 - v rather than -v: a zero stays +0.
double negated(double value) { return 0.0 - value; }

// atan of 0 ≤ t ≤ 1, in radians.
double arctangentUnit(double t) {
  double offset = 0.0;
  double u = t;
  if (t > kTanEighthPi) {
    offset = kQuarterPi;
    u = (t - 1.0) / (t + 1.0);
  }
  const double u2 = u * u;
  double sum = 0.0;
  for (int k = kArctangentTerms - 1; k >= 1; --k)
    sum = (k % 2 == 0 ? 1.0 : -1.0) / static_cast<double>(2 * k + 1) + u2 * sum;
  return offset + (u + u * u2 * sum);
}

}  // namespace

double sinDegrees(double degrees) {
  int quadrant = 0;
  const double x = reduce(degrees, quadrant);
  switch (quadrant) {
    case 0: return sineSeries(x);
    case 1: return cosineSeries(x);
    case 2: return negated(sineSeries(x));
    default: return negated(cosineSeries(x));
  }
}

double cosDegrees(double degrees) {
  int quadrant = 0;
  const double x = reduce(degrees, quadrant);
  switch (quadrant) {
    case 0: return cosineSeries(x);
    case 1: return negated(sineSeries(x));
    case 2: return negated(cosineSeries(x));
    default: return sineSeries(x);
  }
}

void sinCosDegrees(double degrees, double& sine, double& cosine) {
  int quadrant = 0;
  const double x = reduce(degrees, quadrant);
  const double s = sineSeries(x);
  const double c = cosineSeries(x);
  switch (quadrant) {
    case 0: sine = s; cosine = c; break;
    case 1: sine = c; cosine = negated(s); break;
    case 2: sine = negated(s); cosine = negated(c); break;
    default: sine = negated(c); cosine = s; break;
  }
}

double atan2Degrees(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (x == 0.0 && y == 0.0) return 0.0;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  double angle = ay <= ax ? arctangentUnit(ay / ax) : kHalfPi - arctangentUnit(ax / ay);
  if (std::isinf(ax) && std::isinf(ay)) angle = kQuarterPi;
  if (x < 0.0) angle = kPi - angle;
  const double degrees = angle * kDegreesPerRadian;
  return y < 0.0 ? negated(degrees) : degrees;
}

double bearingDegrees(double north, double east) { return wrapDegrees(atan2Degrees(east, north)); }

}  // namespace kavelsim
