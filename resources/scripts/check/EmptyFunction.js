/********************************
 * Check script: the Uint8Array returned is sent in place of SourceDataBuffer.
 * Notes: 
 * Example：
 * In  ->  
 * Out -> 
 *******************************/

(function main() {
        source = this.SourceDataBuffer;
        var buffer = new ArrayBuffer(source.length + 1);
        var result = new Uint8Array(buffer);
        //Adding check
        return result;
})();

