#pragma once
// How the program's heap takes and gives back memory, set once the program's
// set-up is done (app/main.cpp), before it answers its first command.
namespace tb {

// - Blocks of a megabyte or more are mapped for each use and unmapped after
//   it, instead of staying in the heap once a large answer is gone.
// - Small blocks are merged with their free neighbours as they are freed.
//   The allocator would otherwise set them aside and merge them all at once
//   in the next allocation of a kilobyte or more on that thread: after work
//   that read a list of 100,000 rows, a hundred thousand blocks, 5-20 ms of
//   processor time spent in whichever allocation came next, most often the
//   first write of the work's first piece, with the database writer held
//   and a save waiting behind it.
void tune_allocator();

}  // namespace tb
