// korvel-batch, the program: see batch_run.h.
#include <string>
#include <vector>

#include "caller/batch_run.h"

int main(int argc, char** argv) { return korvel::RunBatchProgram(std::vector<std::string>(argv + 1, argv + argc)); }
