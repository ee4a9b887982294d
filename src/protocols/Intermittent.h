// Two doses (the bolus again by half at minute 60) and multiple doses (a quarter of it again
// every 15 minutes), without infusion.
#pragma once

void RunTwoDoses();
void RunMultipleDoses();
