#pragma once
// Heap allocations made so far by the program that links count_new.cpp (every
// plain operator new and new[] counts one).

long allocationsSoFar();
