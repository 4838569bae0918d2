// The real-git fixtures of the work-copy tests, for the tests of the work after a run.
#include "../../workcopies/GitFixture.cpp"
