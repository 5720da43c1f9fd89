// What a match's results say: the score as an Elo difference with its 95 %
// interval, and the sequential probability ratio test that tells when the
// results decide between two hypotheses about that difference.
//
// The results come in units of two games, one opening played with each
// colour, so that an opening's bias and the first move's weigh on both sides
// alike; a unit's score is its share of the two games' points (0 to 1).
#pragma once

#include <vector>

namespace engine {

struct EloEstimate {
  double elo = 0, low = 0, high = 0;  // the interval at 95 %
  double score = 0;                   // the mean share of the points
};

// The Elo difference that an expected score of `score` (0 < score < 1) means.
double elo_of_score(double score);
double score_of_elo(double elo);

EloEstimate estimate_elo(const std::vector<double>& unit_scores);

struct SprtTest {
  double elo0 = 0, elo1 = 5, alpha = 0.05, beta = 0.05;
  enum class Verdict { Continue, AcceptH0, AcceptH1 };
  // The log-likelihood ratio of H1 (elo1) against H0 (elo0), in the normal
  // approximation the engine testing frameworks use.
  double llr(const std::vector<double>& unit_scores) const;
  double lower_bound() const;  // at or below: H0 holds
  double upper_bound() const;  // at or above: H1 holds
  Verdict verdict(const std::vector<double>& unit_scores) const;
};

}  // namespace engine
