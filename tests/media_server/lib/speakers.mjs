// Active speakers from the audio level the browser writes into each packet (RFC 6464: 0 is loudest, 127 is
// silence, in -dBov). A track speaks while enough of its recent packets are louder than the threshold.

const LOUD_DBOV = 50; // quieter than -50 dBov is background
const WINDOW_MS = 600;
const LOUD_SHARE = 0.3;

export class AudioLevelWindow {
  constructor() {
    this.samples = []; // [time, dBov]
  }

  add(dbov, now = Date.now()) {
    this.samples.push([now, dbov]);
    if (this.samples.length > 200) this.samples.splice(0, this.samples.length - 200);
  }

  // Returns { active, level } with level in 0..1 (linear amplitude of the loud packets).
  judge(now = Date.now()) {
    const recent = this.samples.filter(([time]) => now - time <= WINDOW_MS);
    this.samples = recent;
    if (recent.length === 0) return { active: false, level: 0 };
    const loud = recent.filter(([, dbov]) => dbov < LOUD_DBOV);
    const active = loud.length / recent.length >= LOUD_SHARE;
    const level =
      loud.length === 0 ? 0 : loud.reduce((sum, [, dbov]) => sum + 10 ** (-dbov / 20), 0) / loud.length;
    return { active, level: active ? level : 0 };
  }
}

// Keeps who is speaking per participant and answers with the changes only: the client treats each message as
// a delta, so nothing is sent while nothing changes.
export class SpeakerDetector {
  constructor() {
    this.active = new Map(); // participant sid -> level
  }

  evaluate(tracks) {
    const levels = new Map();
    for (const track of tracks) {
      const judged = track.info.muted ? { active: false, level: 0 } : track.levels.judge();
      if (!judged.active) continue;
      const sid = track.owner.sid;
      levels.set(sid, Math.max(levels.get(sid) ?? 0, judged.level));
    }
    const changes = [];
    for (const [sid, level] of levels) {
      if (!this.active.has(sid)) changes.push({ sid, level, active: true });
      this.active.set(sid, level);
    }
    for (const sid of [...this.active.keys()]) {
      if (!levels.has(sid)) {
        this.active.delete(sid);
        changes.push({ sid, level: 0, active: false });
      }
    }
    return changes;
  }

  // A participant leaving: returns its sid when it was speaking, for the last change the others get.
  forget(participantSid) {
    if (!this.active.delete(participantSid)) return [];
    return [participantSid];
  }
}
