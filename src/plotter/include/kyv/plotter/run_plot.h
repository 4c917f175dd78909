// One plot job: writes the PoC2 file {account}_{start}_{nonces} into a
// directory with the nonces a NonceProducer computes.
//
// The file is written as {name}.plotting and renamed to {name} only after
// every byte is written and flushed. After each batch is flushed, the
// progress record {name}.progress beside it is replaced, so a job started
// again with the same account, start, count and directory continues after
// the last flushed batch. The whole file's space is reserved before the
// job spends anything else (one plotter of a volume after the other, so that
// of two started together on a disk with room for one, one is refused at
// once); a resumed file keeps what it holds. None of the three files is
// ever reached through a link: a link at one of their names is refused with
// one line ("a link stands where a plot file goes, ..."). Two batch buffers
// alternate: the producer fills one while a writer thread stores the other,
// and a buffer goes back to the producer as soon as its rows are stored, its
// flush and record overlapping what follows; buffers plus the producer's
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
// Each failure a user can cause carries an error code of its own (below,
// and kDiskFull, kPlotLocked of the plotter's file layer), which the front
// end turns into its exit status (kyv/poc/plot_failure.h).
//
// Call from one thread; RunPlot starts and joins its own threads.
#pragma once

#include <cstdio>

#include "kyv/plotter/nonce_producer.h"
#include "kyv/plotter/options.h"
#include "kyv/plotter/plot_check.h"
#include "kyv/result.h"

namespace kyv::plotter {

inline constexpr ErrorCode kPlotFolderMissing{ErrorDomain::kPlotter, 10};
inline constexpr ErrorCode kPlotNotAFolder{ErrorDomain::kPlotter, 11};
inline constexpr ErrorCode kPlotFolderNotWritable{ErrorDomain::kPlotter, 12};
inline constexpr ErrorCode kPlotExists{ErrorDomain::kPlotter, 13};
inline constexpr ErrorCode kPlotNoSpace{ErrorDomain::kPlotter, 14};
inline constexpr ErrorCode kPlotNoMemory{ErrorDomain::kPlotter, 15};

// The checks RunPlot makes before it allocates anything (directory, a
// finished file already there, a link at one of the plot's names, free
// space), for a front end to make before it creates its producer. RunPlot
// makes them again under its lock.
Status CheckPlotTarget(const PlotOptions& options);

Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out);
Status RunPlot(const PlotOptions& options, NonceProducer& producer, std::FILE* out, const NonceSource& reference);

}  // namespace kyv::plotter
