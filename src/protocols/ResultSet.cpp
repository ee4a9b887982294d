#include "protocols/ResultSet.h"

std::unique_ptr<TResultSeries> ResultSeries;
std::unique_ptr<TRateSeries> RateSeries;

TResultSeries& NewResultSeries() {
    ResultSeries = std::make_unique<TResultSeries>();
    return *ResultSeries;
}

TRateSeries& NewRateSeries() {
    RateSeries = std::make_unique<TRateSeries>();
    return *RateSeries;
}
