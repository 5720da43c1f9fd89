// Elo and the sequential test from the mean and variance of the units' scores.
#include "tools/match_statistics.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kZ95 = 1.959964;

struct Moments {
  double mean = 0, variance = 0;  // of one unit
  int n = 0;
};

// Divides by n, not n - 1, so a single unit has variance 0; an empty list returns early to avoid
// dividing by zero.
Moments moments(const std::vector<double>& x) {
  Moments m;
  m.n = static_cast<int>(x.size());
  if (m.n == 0) return m;
  for (double v : x) m.mean += v;
  m.mean /= m.n;
  for (double v : x) m.variance += (v - m.mean) * (v - m.mean);
  m.variance /= m.n;
  return m;
}

// Keeps a score inside (0, 1), where its Elo is finite.
double inside(double score) { return std::clamp(score, 1e-6, 1 - 1e-6); }

}  // namespace

// A score of 0.75 gives about +191; a perfect 1 is clamped and gives about 2400 instead of
// infinity.
double elo_of_score(double score) { return -400 * std::log10(1 / inside(score) - 1); }
double score_of_elo(double elo) { return 1 / (1 + std::pow(10, -elo / 400)); }

EloEstimate estimate_elo(const std::vector<double>& unit_scores) {
  const Moments m = moments(unit_scores);
  EloEstimate e;
  if (m.n == 0) return e;
  // The interval is built on the score scale and its ends are converted afterwards, so it is
  // generally lopsided around elo. An end past 0 or 1 is caught by the clamp in elo_of_score.
  const double half = kZ95 * std::sqrt(m.variance / m.n);
  e.score = m.mean;
  e.elo = elo_of_score(m.mean);
  e.low = elo_of_score(m.mean - half);
  e.high = elo_of_score(m.mean + half);
  return e;
}

double SprtTest::llr(const std::vector<double>& unit_scores) const {
  const Moments m = moments(unit_scores);
  // The variance is a divisor below; 0 lies between the default bounds, so verdict() then says
  // Continue.
  if (m.n < 2 || m.variance <= 0) return 0;
  const double s0 = score_of_elo(elo0), s1 = score_of_elo(elo1);
  // With elo1 above elo0, positive exactly when the mean exceeds the midpoint of s0 and s1.
  return m.n * (s1 - s0) * (2 * m.mean - s0 - s1) / (2 * m.variance);
}

// With alpha and beta at 0.05 the bounds are about -2.94 and +2.94.
double SprtTest::lower_bound() const { return std::log(beta / (1 - alpha)); }
double SprtTest::upper_bound() const { return std::log((1 - beta) / alpha); }

SprtTest::Verdict SprtTest::verdict(const std::vector<double>& unit_scores) const {
  const double l = llr(unit_scores);
  if (l >= upper_bound()) return Verdict::AcceptH1;
  if (l <= lower_bound()) return Verdict::AcceptH0;
  return Verdict::Continue;
}

}  // namespace engine
