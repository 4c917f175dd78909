// One plot job: writes the PoC2 file {account}_{start}_{nonces} into a
// directory with the nonces a NonceProducer computes.
//
// The file is written as {name}.plotting and renamed to {name} only after
// every byte is written and flushed. After each batch is flushed, the
// progress record {name}.progress beside it is replaced, so a job started
// again with the same account, start, count and directory continues after
// the last flushed batch. Space is allocated up front (while the first
// batches are already being produced). Two batch buffers alternate: the
// producer fills one while a writer thread stores the other, and a buffer
// goes back to the producer as soon as its rows are stored, its flush and
// record overlapping what follows; buffers plus the producer's
// WorkingBytes() stay within memBytes.
//
// Progress goes to `out` as "\r{Name}: {done} nonces done, ({rate} nonces/min)"
// a few times a second ({done} counts every finished nonce of the file, so a
// resumed job starts above 0), then a line with the total time and average
// rate. Failures (directory missing or not writable, finished file already
// there, too little free space or memory, disk full, write errors) are
// returned as one-line messages; nothing finished is ever overwritten, and
// after a write failure the job can be resumed.
//
// While it runs, the job holds an exclusive lock on the .plotting file: a
// second job of the same file refuses at once ("another plotter is writing
// FILE"). The progress record exists from the job's start. Before the
// rename, the first, the last and a few random nonces are generated again by
// `reference` (the poc library unless a test says otherwise) and compared
// with the file; on a mismatch the file keeps its .plotting name, the record
// is removed (the next run starts over) and the job fails with one line.
//
// Call from one thread; RunPlot starts and joins its own threads.
#pragma once

#include <cstdio>

#include "kyv/plotter/nonce_producer.h"
#include "kyv/plotter/options.h"
#include "kyv/plotter/plot_check.h"
#include "kyv/result.h"

namespace kyv::plotter {

// The checks RunPlot makes before it allocates anything (directory, a
// finished file already there, free space), for a front end to make before
// it creates its producer. RunPlot makes them again under its lock.
Status CheckPlotTarget(const PlotOptions& options);

Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out);
Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out, const NonceSource& reference);

}  // namespace kyv::plotter
