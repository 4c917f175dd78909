/*
 * Nonce generation into PoC2 scoop order.
 *
 * A batch of `count` consecutive nonces is computed by `count` work items
 * (the global size may be rounded up to the work-group size; the extra work
 * items return at once). The host runs, on one in-order queue and with the
 * same global size for all three:
 *  1. kyv_nonce_seed once: writes each work item's 16-byte seed;
 *  2. kyv_nonce_hash for hash steps [first, last) until all 8192 steps are
 *     done, in as many calls as the device's hashes-per-call setting needs;
 *  3. kyv_nonce_finish once: the final hash over the whole buffer, xored into
 *     every byte, written to the output buffer in PoC2 scoop-major order.
 */

__kernel void kyv_nonce_seed(__global uint* scratch, ulong account, ulong start_nonce,
                             uint count) {
  const uint gid = (uint)get_global_id(0);
  if (gid >= count) return;
  const ulong nonce = start_nonce + gid;
  scratch[kyv_scratch_index(KYV_NONCE_WORDS + 0u, gid)] = kyv_be_word_high(account);
  scratch[kyv_scratch_index(KYV_NONCE_WORDS + 1u, gid)] = kyv_be_word_low(account);
  scratch[kyv_scratch_index(KYV_NONCE_WORDS + 2u, gid)] = kyv_be_word_high(nonce);
  scratch[kyv_scratch_index(KYV_NONCE_WORDS + 3u, gid)] = kyv_be_word_low(nonce);
}

/* Step n writes the hash at byte 262144 - 32 (n + 1) from the (at most 4096)
 * bytes that follow it; step 0 hashes the seed alone. */
__kernel void kyv_nonce_hash(__global uint* scratch, uint first, uint last, uint count) {
  const uint gid = (uint)get_global_id(0);
  if (gid >= count) return;
  const uint stride = kyv_scratch_stride();
  uint digest[8];
  for (uint n = first; n < last; ++n) {
    const uint pos = KYV_NONCE_WORDS - n * KYV_HASH_WORDS;
    const uint len = kyv_min_u(KYV_SEED_WORDS + n * KYV_HASH_WORDS, KYV_MAX_INPUT_WORDS);
    kyv_shabal256_global(scratch + kyv_scratch_index(pos, gid), stride, len, digest);
#pragma unroll
    for (uint i = 0; i < 8u; ++i) {
      scratch[kyv_scratch_index(pos - KYV_HASH_WORDS + i, gid)] = digest[i];
    }
  }
}

/* PoC2 scoop s of a nonce: the first half of PoC1 scoop s, then the second
 * half of PoC1 scoop 4095 - s. Every byte is xored with the final hash. */
__kernel void kyv_nonce_finish(__global const uint* scratch, __global uint* out, uint count) {
  const uint gid = (uint)get_global_id(0);
  if (gid >= count) return;
  const uint stride = kyv_scratch_stride();
  uint f[8];
  kyv_shabal256_global(scratch + kyv_scratch_index(0u, gid), stride, KYV_SCRATCH_WORDS, f);
  for (uint s = 0; s < KYV_SCOOPS_PER_NONCE; ++s) {
    const uint lo = s * KYV_SCOOP_WORDS;
    const uint hi = (KYV_SCOOPS_PER_NONCE - 1u - s) * KYV_SCOOP_WORDS + KYV_HALF_SCOOP_WORDS;
    __global uint* dst = out + ((size_t)s * count + gid) * KYV_SCOOP_WORDS;
#pragma unroll
    for (uint i = 0; i < 8u; ++i) {
      dst[i] = scratch[kyv_scratch_index(lo + i, gid)] ^ f[i];
      dst[KYV_HALF_SCOOP_WORDS + i] = scratch[kyv_scratch_index(hi + i, gid)] ^ f[i];
    }
  }
}
