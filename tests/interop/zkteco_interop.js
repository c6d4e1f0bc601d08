// The public client library zkteco-js against zk-sim: connect, device information,
// real-time attendance events (over TCP, and over UDP when the terminal takes no TCP).
// Usage: node zkteco_interop.js ZK_SIM_PATH NODE_PREFIX
'use strict';
const { spawn } = require('child_process');
const net = require('net');
const path = require('path');
const assert = require('assert');

const [simYolu, onek] = process.argv.slice(2);
const Zkteco = require(path.resolve(onek, 'node_modules', 'zkteco-js'));

function simBaslat(argumanlar) {
  return new Promise((resolve, reject) => {
    const p = spawn(simYolu, ['--base-port', '0', '--control-port', '0', ...argumanlar],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
    let cikti = '';
    p.on('error', reject);
    p.stdout.on('data', (d) => {
      cikti += d;
      const m = /control=(\d+) ports=(\d+)/.exec(cikti);
      if (m) resolve({ surec: p, denetim: Number(m[1]), port: Number(m[2]) });
    });
    setTimeout(() => reject(new Error('zk-sim gave no ready line: ' + cikti)), 5000);
  });
}

function komut(denetim, satir) {
  return new Promise((resolve, reject) => {
    const s = net.connect(denetim, '127.0.0.1', () => s.write(satir + '\n'));
    let yanit = '';
    s.on('data', (d) => {
      yanit += d;
      if (yanit.includes('\n')) { s.end(); resolve(yanit.trim()); }
    });
    s.on('error', reject);
  });
}

function olayBekle(cihaz, ms) {
  return new Promise((resolve, reject) => {
    const zamanAsimi = setTimeout(() => reject(new Error('no real-time event within ' + ms + ' ms')), ms);
    cihaz.getRealTimeLogs((kayit) => { clearTimeout(zamanAsimi); resolve(kayit); });
  });
}

const bekle = (ms) => new Promise((r) => setTimeout(r, ms));

// The library sends its event registration without waiting for the reply: inject the
// read once the simulator has seen the registration.
async function kayittanSonraOkut(denetim, okuma) {
  for (let i = 0; i < 50; ++i) {
    const durum = JSON.parse(await komut(denetim, 'state 1'));
    if (durum.registrations.length > 0) return komut(denetim, okuma);
    await bekle(50);
  }
  return 'no registration seen';
}

async function tcpDenemesi() {
  const sim = await simBaslat([]);
  try {
    const cihaz = new Zkteco('127.0.0.1', sim.port, 10000, 0);
    await cihaz.createSocket();
    assert.strictEqual(cihaz.connectionType, 'tcp');

    const bilgi = await cihaz.getInfo();
    assert.deepStrictEqual(bilgi, { userCounts: 0, logCounts: 0, logCapacity: 100000 });
    assert.match(await cihaz.getFirmware(), /^Ver 6\.60/);
    assert.strictEqual(await cihaz.getDeviceName(), 'Velkora zk-sim');
    assert.match(await cihaz.getSerialNumber(), /^VSIM/);

    const olay = olayBekle(cihaz, 5000);
    assert.strictEqual(await kayittanSonraOkut(sim.denetim, 'read 1 504 2'), 'ok 1');
    const kayit = await olay;
    assert.strictEqual(kayit.userId, '504');
    assert.ok(kayit.attTime instanceof Date || typeof kayit.attTime === 'string');

    await cihaz.disconnect();
    await bekle(100);
    const durum = JSON.parse(await komut(sim.denetim, 'state 1'));
    assert.strictEqual(durum.closing, 1);
    assert.strictEqual(durum.sessions, 0);
    console.log('tcp: ok');
  } finally {
    sim.surec.kill();
  }
}

async function udpDenemesi() {
  const sim = await simBaslat(['--udp-only']);
  try {
    const cihaz = new Zkteco('127.0.0.1', sim.port, 3000, 0);
    // The library's own TCP-to-UDP fallback never triggers (it tests the error code of
    // an error it has wrapped twice), so its UDP client is opened directly.
    await cihaz.zudp.createSocket();
    await cihaz.zudp.connect();
    cihaz.connectionType = 'udp';
    const bilgi = await cihaz.getInfo();
    assert.strictEqual(bilgi.logCapacity, 100000);
    const olay = olayBekle(cihaz, 5000);
    assert.strictEqual(await kayittanSonraOkut(sim.denetim, 'read 1 77 2'), 'ok 1');
    const kayit = await olay;
    // the library reads one byte of the 10-byte record's user number: keep it below 256
    assert.strictEqual(String(kayit.userId), '77');
    await cihaz.disconnect();
    console.log('udp: ok');
  } finally {
    sim.surec.kill();
  }
}

(async () => {
  try {
    await tcpDenemesi();
    await udpDenemesi();
    process.exit(0);
  } catch (e) {
    console.error('FAILED:', e && e.stack ? e.stack : e);
    process.exit(1);
  }
})();
