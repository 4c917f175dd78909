/*
 * Shabal-256 for the plot kernels.
 *
 * One work item hashes one message at a time; the state lives in private
 * memory. Every index into the state arrays below is a compile-time constant
 * (the permutation is written out, the short loops are unrolled), so the
 * compiler keeps the whole state in registers.
 *
 * Messages are whole words in global memory (every input of nonce
 * generation is a multiple of 4 bytes long), word t at data[t * stride]: the
 * nonce buffers of a batch are interleaved word by word. Padding is the word
 * 0x80 followed by zero words up to the end of the block.
 */

__constant uint KYV_SHABAL_IV_A[12] = {
  0x52F84552u, 0xE54B7999u, 0x2D8EE3ECu, 0xB9645191u,
  0xE0078B86u, 0xBB7C44C9u, 0xD2B5C1CAu, 0xB0D2EB8Cu,
  0x14CE5A45u, 0x22AF50DCu, 0xEFFDBC6Bu, 0xEB21B74Au,
};

__constant uint KYV_SHABAL_IV_B[16] = {
  0xB555C6EEu, 0x3E710596u, 0xA72A652Fu, 0x9301515Fu,
  0xDA28C1FAu, 0x696FD868u, 0x9CB6BF72u, 0x0AFE4002u,
  0xA6E03615u, 0x5138C1D4u, 0xBE216306u, 0xB38B8890u,
  0x3EA8B96Bu, 0x3299ACE4u, 0x30924DD4u, 0x55CB34A5u,
};

__constant uint KYV_SHABAL_IV_C[16] = {
  0xB405F031u, 0xC4233EBAu, 0xB3733979u, 0xC0DD9D55u,
  0xC51C28AEu, 0xA327B8E1u, 0x56C56167u, 0xED614433u,
  0x88B59D60u, 0x60E2CEBAu, 0x758B4B8Bu, 0x83E82A7Fu,
  0xBC968828u, 0xE6E00BF7u, 0xBA839E55u, 0x9B491C60u,
};

typedef struct {
  uint A[12];
  uint B[16];
  uint C[16];
  uint wlo;
  uint whi;
} kyv_shabal_state;

/* One element of the permutation's main loop: updates A[k] and B[i]. */
#define KYV_PERM_ELT(k, kp, i, b13, b9, b6, c8)                              \
  A[k] = ((A[k] ^ (rotate(A[kp], 15u) * 5u) ^ C[c8]) * 3u) ^ B[b13] ^        \
         (B[b9] & ~B[b6]) ^ M[i];                                            \
  B[i] = ~(rotate(B[i], 1u) ^ A[k]);

inline void kyv_shabal_perm(uint* A, uint* B, const uint* C, const uint* M) {
#pragma unroll
  for (int i = 0; i < 16; ++i) B[i] = rotate(B[i], 17u);
  KYV_PERM_ELT(0, 11, 0, 13, 9, 6, 8);
  KYV_PERM_ELT(1, 0, 1, 14, 10, 7, 7);
  KYV_PERM_ELT(2, 1, 2, 15, 11, 8, 6);
  KYV_PERM_ELT(3, 2, 3, 0, 12, 9, 5);
  KYV_PERM_ELT(4, 3, 4, 1, 13, 10, 4);
  KYV_PERM_ELT(5, 4, 5, 2, 14, 11, 3);
  KYV_PERM_ELT(6, 5, 6, 3, 15, 12, 2);
  KYV_PERM_ELT(7, 6, 7, 4, 0, 13, 1);
  KYV_PERM_ELT(8, 7, 8, 5, 1, 14, 0);
  KYV_PERM_ELT(9, 8, 9, 6, 2, 15, 15);
  KYV_PERM_ELT(10, 9, 10, 7, 3, 0, 14);
  KYV_PERM_ELT(11, 10, 11, 8, 4, 1, 13);
  KYV_PERM_ELT(0, 11, 12, 9, 5, 2, 12);
  KYV_PERM_ELT(1, 0, 13, 10, 6, 3, 11);
  KYV_PERM_ELT(2, 1, 14, 11, 7, 4, 10);
  KYV_PERM_ELT(3, 2, 15, 12, 8, 5, 9);
  KYV_PERM_ELT(4, 3, 0, 13, 9, 6, 8);
  KYV_PERM_ELT(5, 4, 1, 14, 10, 7, 7);
  KYV_PERM_ELT(6, 5, 2, 15, 11, 8, 6);
  KYV_PERM_ELT(7, 6, 3, 0, 12, 9, 5);
  KYV_PERM_ELT(8, 7, 4, 1, 13, 10, 4);
  KYV_PERM_ELT(9, 8, 5, 2, 14, 11, 3);
  KYV_PERM_ELT(10, 9, 6, 3, 15, 12, 2);
  KYV_PERM_ELT(11, 10, 7, 4, 0, 13, 1);
  KYV_PERM_ELT(0, 11, 8, 5, 1, 14, 0);
  KYV_PERM_ELT(1, 0, 9, 6, 2, 15, 15);
  KYV_PERM_ELT(2, 1, 10, 7, 3, 0, 14);
  KYV_PERM_ELT(3, 2, 11, 8, 4, 1, 13);
  KYV_PERM_ELT(4, 3, 12, 9, 5, 2, 12);
  KYV_PERM_ELT(5, 4, 13, 10, 6, 3, 11);
  KYV_PERM_ELT(6, 5, 14, 11, 7, 4, 10);
  KYV_PERM_ELT(7, 6, 15, 12, 8, 5, 9);
  KYV_PERM_ELT(8, 7, 0, 13, 9, 6, 8);
  KYV_PERM_ELT(9, 8, 1, 14, 10, 7, 7);
  KYV_PERM_ELT(10, 9, 2, 15, 11, 8, 6);
  KYV_PERM_ELT(11, 10, 3, 0, 12, 9, 5);
  KYV_PERM_ELT(0, 11, 4, 1, 13, 10, 4);
  KYV_PERM_ELT(1, 0, 5, 2, 14, 11, 3);
  KYV_PERM_ELT(2, 1, 6, 3, 15, 12, 2);
  KYV_PERM_ELT(3, 2, 7, 4, 0, 13, 1);
  KYV_PERM_ELT(4, 3, 8, 5, 1, 14, 0);
  KYV_PERM_ELT(5, 4, 9, 6, 2, 15, 15);
  KYV_PERM_ELT(6, 5, 10, 7, 3, 0, 14);
  KYV_PERM_ELT(7, 6, 11, 8, 4, 1, 13);
  KYV_PERM_ELT(8, 7, 12, 9, 5, 2, 12);
  KYV_PERM_ELT(9, 8, 13, 10, 6, 3, 11);
  KYV_PERM_ELT(10, 9, 14, 11, 7, 4, 10);
  KYV_PERM_ELT(11, 10, 15, 12, 8, 5, 9);
  A[0] += C[3];
  A[1] += C[4];
  A[2] += C[5];
  A[3] += C[6];
  A[4] += C[7];
  A[5] += C[8];
  A[6] += C[9];
  A[7] += C[10];
  A[8] += C[11];
  A[9] += C[12];
  A[10] += C[13];
  A[11] += C[14];
  A[0] += C[15];
  A[1] += C[0];
  A[2] += C[1];
  A[3] += C[2];
  A[4] += C[3];
  A[5] += C[4];
  A[6] += C[5];
  A[7] += C[6];
  A[8] += C[7];
  A[9] += C[8];
  A[10] += C[9];
  A[11] += C[10];
  A[0] += C[11];
  A[1] += C[12];
  A[2] += C[13];
  A[3] += C[14];
  A[4] += C[15];
  A[5] += C[0];
  A[6] += C[1];
  A[7] += C[2];
  A[8] += C[3];
  A[9] += C[4];
  A[10] += C[5];
  A[11] += C[6];
}

inline void kyv_shabal_init(kyv_shabal_state* s) {
#pragma unroll
  for (int i = 0; i < 12; ++i) s->A[i] = KYV_SHABAL_IV_A[i];
#pragma unroll
  for (int i = 0; i < 16; ++i) {
    s->B[i] = KYV_SHABAL_IV_B[i];
    s->C[i] = KYV_SHABAL_IV_C[i];
  }
  /* The two prefix blocks of the initial state have been counted. */
  s->wlo = 1u;
  s->whi = 0u;
}

/* One full message block. */
inline void kyv_shabal_block(kyv_shabal_state* s, const uint* M) {
#pragma unroll
  for (int i = 0; i < 16; ++i) s->B[i] += M[i];
  s->A[0] ^= s->wlo;
  s->A[1] ^= s->whi;
  kyv_shabal_perm(s->A, s->B, s->C, M);
#pragma unroll
  for (int i = 0; i < 16; ++i) {
    uint t = s->B[i];
    s->B[i] = s->C[i] - M[i];
    s->C[i] = t;
  }
  s->wlo += 1u;
  if (s->wlo == 0u) s->whi += 1u;
}

/* The padded last block and the three extra rounds. */
inline void kyv_shabal_final(kyv_shabal_state* s, const uint* M) {
#pragma unroll
  for (int i = 0; i < 16; ++i) s->B[i] += M[i];
  s->A[0] ^= s->wlo;
  s->A[1] ^= s->whi;
  kyv_shabal_perm(s->A, s->B, s->C, M);
  for (int round = 0; round < 3; ++round) {
#pragma unroll
    for (int i = 0; i < 16; ++i) {
      uint t = s->B[i];
      s->B[i] = s->C[i];
      s->C[i] = t;
    }
    s->A[0] ^= s->wlo;
    s->A[1] ^= s->whi;
    kyv_shabal_perm(s->A, s->B, s->C, M);
  }
}

/* Shabal-256 of nwords words, word t at data[t * stride]; the digest's 8
 * words go to digest. */
inline void kyv_shabal256_global(__global const uint* data, uint stride, uint nwords,
                                 uint* digest) {
  kyv_shabal_state s;
  kyv_shabal_init(&s);
  uint M[16];
  const uint full = nwords / 16u;
  for (uint b = 0; b < full; ++b) {
    __global const uint* block = data + (size_t)(b * 16u) * stride;
#pragma unroll
    for (int i = 0; i < 16; ++i) M[i] = block[(size_t)i * stride];
    kyv_shabal_block(&s, M);
  }
  const uint rest = nwords % 16u;
  __global const uint* tail = data + (size_t)(full * 16u) * stride;
#pragma unroll
  for (uint i = 0; i < 16u; ++i) {
    M[i] = i < rest ? tail[(size_t)i * stride] : (i == rest ? 0x80u : 0u);
  }
  kyv_shabal_final(&s, M);
#pragma unroll
  for (int i = 0; i < 8; ++i) digest[i] = s.B[8 + i];
}
