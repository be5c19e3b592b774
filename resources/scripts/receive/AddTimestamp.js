/********************************
 * Receive script: shows each received piece behind the time it came.
 * Notes:  Add Timestamp
 *******************************/

(function main() {
        var str = receive.get();
        var time = new Date().toLocaleString();
        receive.write(time + "-> ", "red");
        receive.write(str + "\r\n");
})();

