/*
 * Helpers shared by the plot kernels.
 *
 * The program is built from util.cl, shabal.cl and nonce.cl, in that order,
 * as one compilation unit, so later files use these definitions directly.
 *
 * Layout of the device buffers (all words are 32-bit, little-endian, which
 * the host checks before building):
 *  - the scratch buffer holds one nonce buffer G per work item:
 *    KYV_NONCE_BYTES bytes of hashes followed by the 16-byte seed (account id and nonce number,
 *    big-endian). With KYV_INTERLEAVED=1 (the host's choice for GPUs) the
 *    buffers are interleaved word by word, word w of work item g at
 *    scratch[w * global size + g], so that neighbouring work items touch
 *    neighbouring words and a GPU coalesces their accesses. With
 *    KYV_INTERLEAVED=0 (for processors, where each work item runs on its own
 *    and caches lines) each buffer is contiguous, KYV_SCRATCH_WORDS apart;
 *  - the output buffer holds the batch in PoC2 scoop-major order: scoop s of
 *    the batch's nonce k lies at word (s * count + k) * KYV_SCOOP_WORDS.
 *
 * The host defines the nonce's size, KYV_NONCE_BYTES, KYV_SCOOPS_PER_NONCE
 * and KYV_SCOOP_BYTES, from the poc library's constants when it builds the
 * program.
 */

#define KYV_NONCE_WORDS (KYV_NONCE_BYTES / 4u)
#define KYV_SEED_WORDS 4u
#define KYV_SCRATCH_WORDS (KYV_NONCE_WORDS + KYV_SEED_WORDS)
#define KYV_HASH_WORDS 8u
#define KYV_SCOOP_WORDS (KYV_SCOOP_BYTES / 4u)
#define KYV_HALF_SCOOP_WORDS (KYV_SCOOP_WORDS / 2u)
/* A hash input never exceeds 4096 bytes, except for the final hash. */
#define KYV_MAX_INPUT_WORDS 1024u

/* Byte order swap of a word: the seed is stored big-endian. */
inline uint kyv_bswap32(uint x) {
  return (x >> 24) | ((x >> 8) & 0x0000FF00u) | ((x << 8) & 0x00FF0000u) | (x << 24);
}

/* The seed words of a 64-bit number written as 8 bytes big-endian and read
 * back as two little-endian words. */
inline uint kyv_be_word_high(ulong v) { return kyv_bswap32((uint)(v >> 32)); }
inline uint kyv_be_word_low(ulong v) { return kyv_bswap32((uint)v); }

#ifndef KYV_INTERLEAVED
#define KYV_INTERLEAVED 1
#endif

/* Index of word `word` of work item gid's nonce buffer. */
inline size_t kyv_scratch_index(uint word, uint gid) {
#if KYV_INTERLEAVED
  return (size_t)word * get_global_size(0) + gid;
#else
  return (size_t)gid * KYV_SCRATCH_WORDS + word;
#endif
}

/* Distance between consecutive words of one nonce buffer. */
inline uint kyv_scratch_stride(void) {
#if KYV_INTERLEAVED
  return (uint)get_global_size(0);
#else
  return 1u;
#endif
}

inline uint kyv_min_u(uint a, uint b) { return a < b ? a : b; }
