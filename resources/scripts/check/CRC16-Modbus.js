/********************************
 * Check script: appends the CRC-16/MODBUS of all bytes, low byte first.
 * Notes: CRC16-Modbus
 * Generator x16+x15+x2+1 (0x8005), bit-reversed 0xA001, as 0x1021 -> 0x8408;
 * initial value 0xFFFF, no final XOR.
 * Example：
 * In  -> 12 34
 * Out -> 12 34 0C C7
 *******************************/

(function main() {
        source = this.SourceDataBuffer;
        var length = source.length;
        var buffer = new ArrayBuffer(length + 2);
        var result = new Uint8Array(buffer);
        var crc = 0xFFFF;
        for (var i = 0; i < length; i++) {
                result[i] = source[i];
                crc ^= source[i];
                for (var j = 0; j < 8; j++) {
                        if (crc & 1)
                                crc = (crc >> 1) ^ 0xA001;
                        else
                                crc = crc >> 1;
                }
        }
        result[length] = crc & 0xFF;
        result[length + 1] = (crc >> 8) & 0xFF;
        return result;
})();

